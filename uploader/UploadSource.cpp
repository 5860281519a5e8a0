/*
 * Opens the upload's local file once and keeps its descriptor, size and modification time from
 * that moment. Later seeks and reads go through that same descriptor, and Unchanged compares a
 * fresh fstat of it against the stored version.
 */
#include "uploader/UploadSource.h"

#include "platform/OpenRegularFile.h"

#include <cerrno>
#include <unistd.h>

namespace
{

FileVersion VersionOf(const struct stat& about)
{
    return FileVersion{static_cast<uint64_t>(about.st_size), static_cast<int64_t>(about.st_mtim.tv_sec),
                       static_cast<long>(about.st_mtim.tv_nsec)};
}

} // namespace

UploadSource::UploadSource(const std::string& path)
{
    struct stat about;
    std::string why;
    // A negative descriptor means the open failed, with the reason left in why; version is then
    // never set.
    fd = OpenRegularFile(path, about, why);
    if (fd < 0)
    {
        problem = wxString(why.c_str());
        return;
    }
    version = VersionOf(about);
}

UploadSource::~UploadSource()
{
    if (fd >= 0)
        close(fd);
}

bool UploadSource::Unchanged() const
{
    struct stat now;
    // A file that never opened, or an fstat that fails, counts as changed.
    return fd >= 0 && fstat(fd, &now) == 0 && VersionOf(now) == version;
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
    // A read that a signal interrupts is retried, so EINTR never reaches the caller as -1.
    do
        n = read(fd, buffer, capacity);
    while (n < 0 && errno == EINTR);
    return n;
}
