/*
 * Tests for DriveTable, which keeps drive letters mapped to network paths and returns
 * NetworkDrives codes. They cover connecting, querying and cancelling letters, and validating
 * names, paths and flags. They also check that letters persist across instances in a file of mode
 * 0600 without user names or passwords, while letterless connections last only for one instance.
 * Finally they check that bad lines in the file are skipped, that a failed save leaves the table
 * unchanged, and that a file that cannot be read is never overwritten.
 */
#include "platform/DriveTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

class DriveTableTest : public ::testing::Test {
protected:
    // dir is declared before file, so it is built first and file can use its path.
    TempDir dir{"drive-table"};
    std::string file = dir.Path() + "/NetDrives.conf";
};

TEST_F(DriveTableTest, ConnectsQueriesAndCancelsLetters)
{
    DriveTable table(file);
    // Before any connection the root "Z:\" is expected to have no root directory; after one it
    // reads as remote.
    EXPECT_EQ(table.GetDriveType("Z:\\"), NetworkDrives::DriveNoRootDir);
    EXPECT_EQ(table.AddConnection("Z:", "\\\\10.0.0.5\\music", "u", "p", NetworkDrives::UpdateRecent), 0u);
    EXPECT_EQ(table.GetDriveType("Z:\\"), NetworkDrives::DriveRemote);

    wxString remote;
    // The letter matches regardless of case.
    EXPECT_EQ(table.GetConnection("z:", remote, 127), 0u);
    EXPECT_EQ(remote, "\\\\10.0.0.5\\music");
    // The remote path has 16 characters, which do not fit in a size of 10, so MoreData is
    // returned.
    EXPECT_EQ(table.GetConnection("Z:", remote, 10), unsigned(NetworkDrives::MoreData));
    // A taken letter is refused even for a different path.
    EXPECT_EQ(table.AddConnection("Z:", "\\\\10.0.0.6\\x", "u", "p", 1), unsigned(NetworkDrives::AlreadyAssigned));

    EXPECT_EQ(table.CancelConnection("Z:", 1, true), 0u);
    EXPECT_EQ(table.CancelConnection("Z:", 1, true), unsigned(NetworkDrives::NotConnected));
    EXPECT_EQ(table.GetConnection("Z:", remote, 127), unsigned(NetworkDrives::NotConnected));
}

TEST_F(DriveTableTest, RefusesBadNamesPathsAndFlags)
{
    DriveTable table(file);
    // All rows share one table. Only the first two succeed, and no later row reuses Z:, so the
    // later rows fail on their own fault. A flags value of 3 is refused while 2 is accepted. A
    // remote path must start with exactly two backslashes, contain no doubled separator or tab,
    // and name more than the two backslashes.
    struct Case {
        const char* local;
        const char* remote;
        unsigned flags;
        unsigned result;
    } const cases[] = {
        {"Z:", "\\\\10.0.0.5\\share", 2, 0},
        {"", "\\\\10.0.0.5", 2, 0},
        {"1:", "\\\\10.0.0.5\\share", 2, NetworkDrives::BadDevice},
        {"ZZ:", "\\\\10.0.0.5\\share", 2, NetworkDrives::BadDevice},
        {"Y:", "10.0.0.5\\share", 2, NetworkDrives::BadNetName},
        {"Y:", "\\\\10.0.0.5\\\\share", 2, NetworkDrives::BadNetName},
        {"Y:", "\\\\10.0.0.5\\sh\tare", 2, NetworkDrives::BadNetName},
        {"Y:", "\\\\", 2, NetworkDrives::BadNetName},
        {"Y:", "\\\\10.0.0.5\\share", 3, NetworkDrives::InvalidParameter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.AddConnection(c.local, c.remote, "", "", c.flags), c.result) << c.local << " " << c.remote;
}

TEST_F(DriveTableTest, LetterlessConnectionsAreCancelledByPath)
{
    DriveTable table(file);
    // Before the letterless connection exists, cancelling by its path finds nothing.
    EXPECT_EQ(table.CancelConnection("\\\\10.0.0.5", 1, true), unsigned(NetworkDrives::NotConnected));
    table.AddConnection("", "\\\\10.0.0.5", "", "", 2);
    EXPECT_EQ(table.CancelConnection("\\\\10.0.0.5", 1, true), 0u);
}

TEST_F(DriveTableTest, KeepsLettersAcrossRunsInAFileOfTheUsersOwn)
{
    {
        // This table is gone before the file is inspected and read again by a second table.
        DriveTable table(file);
        table.AddConnection("Y:", "\\\\10.0.0.5\\photo", "user", "s3cret", 1);
        table.AddConnection("X:", "\\\\10.0.0.5\\video", "user", "s3cret", 2);
        table.AddConnection("", "\\\\10.0.0.5", "user", "s3cret", 2);
    }
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The file holds the letters, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Neither password nor user name is written to the file.
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("user"), std::string::npos);

    DriveTable again(file);
    wxString remote;
    EXPECT_EQ(again.GetConnection("Y:", remote, 127), 0u);
    EXPECT_EQ(remote, "\\\\10.0.0.5\\photo");
    EXPECT_EQ(again.GetConnection("X:", remote, 127), 0u);
    EXPECT_EQ(again.CancelConnection("\\\\10.0.0.5", 1, true), unsigned(NetworkDrives::NotConnected))
        << "connections without a letter end with the run";
}

TEST_F(DriveTableTest, SkipsLinesThatDoNotReadAsALetter)
{
    // Lines are tab-separated letter, path and a number. Z: and W: are kept. The bare word, the
    // digit letter, the path without leading backslashes and the number 7 are each skipped,
    // without stopping the reading of later lines.
    std::ofstream(file) << "Z:\t\\\\10.0.0.5\\a\t1\n"
                        << "garbage\n"
                        << "1:\t\\\\10.0.0.5\\b\t1\n"
                        << "Y:\tnot-a-path\t0\n"
                        << "X:\t\\\\10.0.0.5\\c\t7\n"
                        << "W:\t\\\\10.0.0.5\\d\t0\n";
    DriveTable table(file);
    wxString remote;
    EXPECT_EQ(table.GetConnection("Z:", remote, 127), 0u);
    EXPECT_EQ(table.GetConnection("W:", remote, 127), 0u);
    for (const char* letter : {"Y:", "X:"})
        EXPECT_EQ(table.GetConnection(letter, remote, 127), unsigned(NetworkDrives::NotConnected)) << letter;
}

TEST_F(DriveTableTest, AFailedSaveLeavesTheTableAsItWas)
{
    // The folder does not exist, so saving fails.
    DriveTable table(dir.Path() + "/missing-folder/NetDrives.conf");
    EXPECT_EQ(table.AddConnection("Z:", "\\\\10.0.0.5\\a", "", "", 1), unsigned(NetworkDrives::CannotOpenProfile));
    // The failed add must not leave Z: mapped in memory either.
    EXPECT_EQ(table.GetDriveType("Z:\\"), NetworkDrives::DriveNoRootDir);
}

// A table file that cannot be read is left byte for byte: the letters of
// this run are held for the run alone.
TEST_F(DriveTableTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const std::string text = "Y:\t\\\\10.0.0.5\\a\t1\n";
    std::ofstream(file) << text;
    // The lambda's 0 means the add succeeded and the letter stays in memory for this instance; 1
    // and 2 tell which step failed.
    const int status = RunWithUnreadableFile(file, dir.Path(), [&] {
        DriveTable table(file);
        if (table.AddConnection("Z:", "\\\\10.0.0.5\\b", "", "", 1) != NetworkDrives::NoError)
            return 1;
        wxString remote;
        return table.GetConnection("Z:", remote, 127) == NetworkDrives::NoError ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    // Read permission is restored so the contents can be compared with what was written.
    chmod(file.c_str(), 0600);
    std::ifstream in(file);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, text);
}

} // namespace
