/*
 * Writes a file by way of a temporary file beside it: WriteAll loops over partial writes,
 * WriteFileAtomically fills, flushes and renames the temporary file, and SyncFolder then flushes
 * the folder entry that the rename changed.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes zero bytes counts as failure, so a file that accepts nothing more
        // ends the loop instead of spinning.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// The folder that holds path: "a.txt" gives ".", "/x" gives "/", "/etc/x" gives "/etc".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the folder entry itself is on the disk.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& data, mode_t mode)
{
    // The template sits in the target's own folder, so the rename stays within one file system;
    // mkostemp replaces the six X's in place, which is why the name is built in a writable buffer.
    std::vector<char> temp(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    temp.insert(temp.end(), suffix.begin(), suffix.end());
    temp.push_back('\0');

    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.data(), path.c_str()) != 0) {
        // The caller tells the user why ("no space left on device"), not
        // how the clean-up went.
        const int why = errno;
        unlink(temp.data());
        errno = why;
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}
