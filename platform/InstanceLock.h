#pragma once

#include <string>

// The lock that keeps one program per data folder. It is an advisory lock
// (flock) on a file, which the kernel lets go the moment its holder ends in
// any way, a kill -9, a crash or a power cut included: a lock left behind
// by a program that is gone can never keep a start from running, and no
// process number is trusted to tell whether a program runs.
class InstanceLock {
public:
    enum class Result {
        Acquired,
        // A live process holds the lock.
        HeldByAnother,
        // No lock could be had (the folder cannot be written, or its file
        // system keeps no locks); the program runs without one.
        Unavailable,
    };

    InstanceLock() = default;
    // Lets the lock go.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file at path (made for the user alone when it
    // is missing) without waiting.
    Result Acquire(const std::string& path);
    void Release();

private:
    int handle = -1;
};
