/*
 * Checks OpenFileLimit::Raise against the process's real RLIMIT_NOFILE. From a soft limit lowered
 * to at most 256, Raise lifts the soft limit to the request and returns the soft limit it leaves.
 * A smaller request neither lowers it, and a request past the hard limit stops at that limit
 * without moving it.
 */
#include "platform/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

namespace
{

// A failing getrlimit leaves the result zero-filled.
rlimit Current()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

} // namespace

TEST(OpenFileLimit, RaisesTheSoftLimitUpToTheHardOneAndNeverLowersIt)
{
    rlimit start = Current();
    // Starts from a low soft limit, as a desktop session's is.
    start.rlim_cur = std::min<rlim_t>(start.rlim_max, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &start), 0);

    const size_t wanted = static_cast<size_t>(std::min<rlim_t>(start.rlim_max, 4096));
    EXPECT_EQ(OpenFileLimit::Raise(wanted), wanted);
    EXPECT_EQ(Current().rlim_cur, static_cast<rlim_t>(wanted));

    EXPECT_EQ(OpenFileLimit::Raise(16), wanted);
    EXPECT_EQ(Current().rlim_cur, static_cast<rlim_t>(wanted));

    if (start.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(OpenFileLimit::Raise(static_cast<size_t>(start.rlim_max) + 1), static_cast<size_t>(start.rlim_max));
        EXPECT_EQ(Current().rlim_max, start.rlim_max);
    }
}
