// Why a file that is there cannot be read, in words for the user; nothing
// for a file that reads or is missing.
#include "platform/FileReadProblem.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t NoLimit = UINT64_MAX;

TEST(FileReadProblem, NamesWhatKeepsAFileFromBeingRead)
{
    TempDir dir("read-problem");
    const std::string file = dir.Path() + "/Lodestar.conf";
    std::ofstream(file) << "[Web]\n";
    ASSERT_EQ(mkdir((dir.Path() + "/folder").c_str(), 0700), 0);
    EXPECT_EQ(FileReadProblem(file, NoLimit), "");
    EXPECT_EQ(FileReadProblem(dir.Path() + "/missing", NoLimit), "");
    EXPECT_EQ(FileReadProblem(dir.Path() + "/folder", NoLimit), "is a directory");
    const auto deniedSaid = [&] { return FileReadProblem(file, NoLimit) == "permission denied" ? 0 : 1; };
    EXPECT_EQ(RunWithUnreadableFile(file, dir.Path(), deniedSaid), 0);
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
        EXPECT_EQ(FileReadProblem(path, NoLimit), "not a regular file");
    }
}

// A file larger than any of its kind is junk, or no file of the program's:
// it counts as unreadable without being read. Its size decides, not its
// contents, so a sparse file of any size costs nothing here.
TEST(FileReadProblem, AFileLargerThanTheLimitIsNotRead)
{
    TempDir dir("read-problem");
    const std::string file = dir.Path() + "/Lodestar.conf";
    const struct {
        off_t size;
        const char* problem;
    } cases[] = {{0, ""}, {1024, ""}, {1025, "file too large"}, {off_t(1) << 34, "file too large"}};
    std::ofstream{file};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(truncate(file.c_str(), c.size), 0);
        EXPECT_EQ(FileReadProblem(file, 1024), c.problem);
    }
}

} // namespace
