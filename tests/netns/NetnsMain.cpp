// Entry point of every network test binary: the guard runs before any test
// can open a socket.
#include "tests/netns/NetnsGuard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

constexpr int SkippedExitCode = 77;

} // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!NetnsGuard::IsInsideHarness(why)) {
        std::fprintf(stderr,
                     "\n*** REFUSING TO RUN: this network test may only run inside the test "
                     "network of tests/netns/harness.py.\n*** %s\n\n",
                     why.c_str());
        return 1;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The harness's exit code for a skipped run: CTest then counts tests
    // that skipped themselves (no display, say) as not run, not as passed.
    const bool skipped = testing::UnitTest::GetInstance()->skipped_test_count() > 0;
    return result == 0 && skipped ? SkippedExitCode : result;
}
