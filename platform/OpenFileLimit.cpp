/*
 * Raises the open-file soft limit with getrlimit and setrlimit.
 */
#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

#include <algorithm>

size_t OpenFileLimit::Raise(size_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    // The hard limit caps the wanted count: asking for 65536 with a hard limit of 4096 gives 4096.
    const rlim_t raised = std::min<rlim_t>(static_cast<rlim_t>(wanted), limit.rlim_max);
    if (raised > limit.rlim_cur) {
        rlimit wider = limit;
        wider.rlim_cur = raised;
        // If this fails, limit keeps the old soft value, and that value is returned.
        if (setrlimit(RLIMIT_NOFILE, &wider) == 0)
            limit = wider;
    }
    return static_cast<size_t>(limit.rlim_cur);
}
