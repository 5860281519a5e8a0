// Why a file that is there cannot be read, in words for the user; nothing
// for a file that reads or is missing.
#include "platform/FileReadProblem.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

TEST(FileReadProblem, NamesWhatKeepsAFileFromBeingRead)
{
    TempDir dir("read-problem");
    const std::string file = dir.Path() + "/Lodestar.conf";
    std::ofstream(file) << "[Web]\n";
    ASSERT_EQ(mkdir((dir.Path() + "/folder").c_str(), 0700), 0);
    EXPECT_EQ(FileReadProblem(file), "");
    EXPECT_EQ(FileReadProblem(dir.Path() + "/missing"), "");
    EXPECT_EQ(FileReadProblem(dir.Path() + "/folder"), "is a directory");
    EXPECT_EQ(RunWithUnreadableFile(file, dir.Path(), [&] { return FileReadProblem(file) == "permission denied" ? 0 : 1; }),
              0);
}

} // namespace
