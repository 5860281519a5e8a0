#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    Release();
}

// The handle is not handed to the programs this one starts (gio, the file
// manager), so none of them holds the lock on after the program has ended.
InstanceLock::Result InstanceLock::Acquire(const std::string& path)
{
    Release();
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (file < 0)
        return Result::Unavailable;
    int locked;
    do
        locked = flock(file, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        handle = file;
        return Result::Acquired;
    }
    const bool held = errno == EWOULDBLOCK;
    close(file);
    return held ? Result::HeldByAnother : Result::Unavailable;
}

void InstanceLock::Release()
{
    if (handle >= 0)
        close(handle);
    handle = -1;
}
