// Entry point of every network test binary: the guard runs before any test
// can open a socket.
#include "tests/netns/NetnsGuard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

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
    return RUN_ALL_TESTS();
}
