#include "platform/GioStop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

GioStop::GioStop()
{
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        ends[0] = ends[1] = -1;
}

GioStop::~GioStop()
{
    for (const int end : ends)
        if (end >= 0)
            close(end);
}

// The pipe is never read, so one byte keeps it readable for every watcher.
void GioStop::Trigger()
{
    if (ends[1] >= 0 && !Triggered()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(ends[1], &byte, 1);
    }
}

bool GioStop::Triggered() const
{
    if (ends[0] < 0)
        return false;
    pollfd probe{ends[0], POLLIN, 0};
    return poll(&probe, 1, 0) > 0;
}
