#pragma once

#include <string>

// The lock that keeps one program per data folder. It is an advisory lock
// (flock) on the data folder itself, which the kernel lets go the moment its
// holder ends in any way, a kill -9, a crash or a power cut included: a lock
// left behind by a program that is gone can never keep a start from
// running, and no process number is trusted to tell whether a program runs.
// The folder is locked through a descriptor opened for reading, so no file
// in it that the user cannot open (one left root's by a run under sudo) and
// no folder the user may not write can keep the lock from being taken.
// Beside it the lock file that earlier builds lock is taken, and where the
// folder cannot be locked (a file system that locks no folders) that file
// alone keeps a second program out.
class InstanceLock {
public:
    enum class Result {
        Acquired,
        // A live process holds the lock.
        HeldByAnother,
        // Neither the folder nor the lock file could be locked (no such
        // folder, one the user may not read, or a file system that keeps no
        // locks); the program runs without.
        Unavailable,
    };

    InstanceLock() = default;
    // Lets the lock go.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the folder without waiting, and the lock file that
    // earlier builds lock (made for the user alone when it is missing)
    // beside it, so that such a build, whether it runs already or starts
    // later, and this one keep each other out too. The file is opened for
    // writing where it can be: a network file system locks no descriptor
    // opened for reading alone. A lock that failed is never counted as one.
    Result Acquire(const std::string& folder, const std::string& lockFile);
    // The error that kept the last Acquire from any lock (the folder's);
    // 0 otherwise.
    int Error() const { return error; }
    void Release();

private:
    Result Refuse(int why);

    int folderHandle = -1;
    int fileHandle = -1;
    int error = 0;
};
