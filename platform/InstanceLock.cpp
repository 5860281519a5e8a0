#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 when taken, else the error.
int LockAtOnce(int handle)
{
    int locked;
    do
        locked = flock(handle, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

// Locks what `handle` opened, which the caller checked: 0 with `held` set
// to it, else the error with the handle closed. -1 opened nothing.
int LockOpened(int handle, int& held)
{
    if (handle < 0)
        return errno;
    const int locked = LockAtOnce(handle);
    if (locked != 0) {
        close(handle);
        return locked;
    }
    held = handle;
    return 0;
}

int LockFolder(const std::string& path, int& held)
{
    return LockOpened(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY), held);
}

// A lock file that is no regular file is not locked: opening a named pipe
// or device could wait or act.
int OpenLockFile(const std::string& path)
{
    const int flags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int handle = open(path.c_str(), O_RDWR | flags, 0600);
    if (handle < 0)
        handle = open(path.c_str(), O_RDONLY | flags, 0600);
    if (handle < 0)
        return -1;
    struct stat about {};
    if (fstat(handle, &about) != 0 || !S_ISREG(about.st_mode)) {
        close(handle);
        errno = EINVAL;
        return -1;
    }
    return handle;
}

} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

// The handles are not handed to the programs this one starts (gio, the file
// manager), so none of them holds the lock on after the program has ended.
InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& lockFile)
{
    Release();
    error = 0;
    const int folderLocked = LockFolder(folder, folderHandle);
    if (folderLocked == EWOULDBLOCK)
        return Refuse(folderLocked);
    const int fileLocked = LockOpened(OpenLockFile(lockFile), fileHandle);
    if (fileLocked == EWOULDBLOCK)
        return Refuse(fileLocked);
    if (folderLocked != 0 && fileLocked != 0)
        return Refuse(folderLocked);
    return Result::Acquired;
}

InstanceLock::Result InstanceLock::Refuse(int why)
{
    Release();
    if (why == EWOULDBLOCK)
        return Result::HeldByAnother;
    error = why;
    return Result::Unavailable;
}

void InstanceLock::Release()
{
    for (int* handle : {&folderHandle, &fileHandle}) {
        if (*handle >= 0)
            close(*handle);
        *handle = -1;
    }
}
