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

// What is no regular file counts as unreadable without being read: a named
// pipe would hold the reader until a writer comes, a device may never end.
TEST(FileReadProblem, AnythingButARegularFileIsNotRead)
{
    TempDir dir("read-problem");
    const std::string pipe = dir.Path() + "/FerryTask.conf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileReadProblem(path), "not a regular file");
    }
}

} // namespace
