/*
 * Tests WriteFileAtomically in a temporary home. A new file gets exactly the given contents and
 * mode 0600. A second write replaces the whole contents and leaves no other file beside it. A
 * write into a missing folder, or onto an existing folder, returns false and leaves the earlier
 * file as it was.
 */
#include "platform/AtomicFile.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AtomicFileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return home.Path().utf8_string() + "/" + name; }
    TempHome home;
};

TEST_F(AtomicFileTest, WritesNewFileWithTheGivenMode)
{
    const std::string path = PathOf("a.conf");
    ASSERT_TRUE(WriteFileAtomically(path, "one\n"));
    EXPECT_EQ(Contents(path), "one\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The 07777 mask keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, ReplacesWholeFileAndLeavesNothingBeside)
{
    const std::string path = PathOf("a.conf");
    ASSERT_TRUE(WriteFileAtomically(path, std::string(10000, 'x')));
    ASSERT_TRUE(WriteFileAtomically(path, "short"));
    EXPECT_EQ(Contents(path), "short");
    wxArrayString files;
    wxDir::GetAllFiles(home.Path(), &files);
    // A count of one means no temporary file is left behind after the replace.
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(AtomicFileTest, FailureKeepsTheOldFile)
{
    const std::string path = PathOf("a.conf");
    ASSERT_TRUE(WriteFileAtomically(path, "kept"));
    EXPECT_FALSE(WriteFileAtomically(PathOf("missing/a.conf"), "lost"));
    // A folder cannot be replaced by a file: the rename fails after the write.
    ASSERT_EQ(mkdir(PathOf("folder").c_str(), 0700), 0);
    EXPECT_FALSE(WriteFileAtomically(PathOf("folder"), "lost"));
    EXPECT_EQ(Contents(path), "kept");
    wxArrayString files;
    wxDir::GetAllFiles(home.Path(), &files);
    // GetAllFiles counts files only, so the created folder is not counted and one means only
    // a.conf remains.
    EXPECT_EQ(files.size(), 1u);
}

} // namespace
