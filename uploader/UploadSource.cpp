#include "uploader/UploadSource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

UploadSource::UploadSource(const wxString& path) : fd(open(path.fn_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat about;
    if (fd < 0)
        return;
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode))
    {
        close(fd);
        fd = -1;
        return;
    }
    size = static_cast<uint64_t>(about.st_size);
}

UploadSource::~UploadSource()
{
    if (fd >= 0)
        close(fd);
}

bool UploadSource::Seek(uint64_t offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool UploadSource::SeekBack(size_t bytes)
{
    return lseek(fd, -static_cast<off_t>(bytes), SEEK_CUR) >= 0;
}

ssize_t UploadSource::Read(char* buffer, size_t capacity)
{
    ssize_t n;
    do
        n = read(fd, buffer, capacity);
    while (n < 0 && errno == EINTR);
    return n;
}
