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

} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

// The handles are not handed to the programs this one starts (gio, the file
// manager), so none of them holds the lock on after the program has ended.
InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& olderLockFile)
{
    Release();
    error = 0;
    folderHandle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (folderHandle < 0)
        return Refuse(errno);
    const int locked = LockAtOnce(folderHandle);
    if (locked != 0)
        return Refuse(locked);
    return TakeOlderLock(olderLockFile);
}

// A lock file that cannot be opened, or is no regular file, is passed by:
// the folder's lock alone keeps later starts out.
InstanceLock::Result InstanceLock::TakeOlderLock(const std::string& path)
{
    fileHandle = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    struct stat about {};
    if (fileHandle >= 0 && (fstat(fileHandle, &about) != 0 || !S_ISREG(about.st_mode))) {
        close(fileHandle);
        fileHandle = -1;
    }
    if (fileHandle >= 0 && LockAtOnce(fileHandle) == EWOULDBLOCK)
        return Refuse(EWOULDBLOCK);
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
