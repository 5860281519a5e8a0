#pragma once

#include <cstdint>

// What tells one version of a local file from the next: its size and its
// modification time, to the nanosecond where the file system keeps it. A
// rewrite at the same size still moves the time.
struct FileVersion {
    uint64_t size = 0;
    int64_t seconds = 0;
    long nanoseconds = 0;

    bool operator==(const FileVersion& other) const
    {
        return size == other.size && seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
    bool operator!=(const FileVersion& other) const { return !(*this == other); }
};
