#pragma once

#include <cstddef>

// The number of files and sockets the process may hold open at once. The
// usual soft limit, 1,024, is what a swarm of unreachable devices can take in
// reachability tests alone; the hard limit the system grants is far higher.
class OpenFileLimit
{
public:
    // Raises the soft limit to `wanted`, or to the hard limit when that is
    // lower; never lowers it. The limit in force afterwards.
    static size_t Raise(size_t wanted);
};
