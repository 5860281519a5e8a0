/*
 * Checks that ExecutableDir is an absolute folder holding this executable test binary.
 */
#include "platform/ExecutableDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(ExecutableDir, IsTheFolderOfThisTestBinary)
{
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(access((dir + "/platform_tests").c_str(), X_OK), 0);
}
