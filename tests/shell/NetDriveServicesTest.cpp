/*
 * Runs MountNetDrive and RemountHostDrives against a RecordingNetworkDrives backed by a config
 * file in a temporary folder. Each test compares the exact order of platform calls, the resulting
 * drive table and the global DriveConnectFlags array. ShareURL is tested separately.
 */
#include "shell/NetDriveServices.h"

#include "RecordingNetworkDrives.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class NetDriveServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives = std::make_unique<RecordingNetworkDrives>(dir.Path() + "/NetDrives.conf");
        // DriveConnectFlags is global and outlives each test, so it is zeroed before each one.
        std::fill(std::begin(DriveConnectFlags), std::end(DriveConnectFlags), 0);
    }

    // Connects a letter as another program (or an earlier run) would have.
    void ConnectedBefore(const char* letter, const char* remote)
    {
        // Calling the DriveTable base directly skips the recording override, so this setup
        // connection never appears in calls; flag 2 is the value a non-persistent mount passes.
        drives->DriveTable::AddConnection(letter, remote, "", "", 2);
    }

    wxString RemoteOf(const char* letter)
    {
        wxString remote;
        // This also bypasses the override, so the lookup is not added to queried.
        drives->DriveTable::GetConnection(letter, remote, 127);
        return remote;
    }

    TempDir dir{"net-drives"};
    std::unique_ptr<RecordingNetworkDrives> drives;
};

TEST_F(NetDriveServicesTest, MountTakesOverALetterAndRecordsHowItConnected)
{
    ConnectedBefore("Z:", "\\\\10.9.9.9\\other");
    EXPECT_EQ(MountNetDrive("Z:", "\\\\10.0.0.5\\music", "bob", "pw", true), 0u);
    // Mounting first force-cancels whatever holds the letter and then adds the share; the add's
    // last number is 1 for a persistent mount.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel Z: 1 force", "add Z: \\\\10.0.0.5\\music bob pw 1"}));
    EXPECT_EQ(RemoteOf("Z:"), "\\\\10.0.0.5\\music");
    // Flags are indexed by letter minus 'A', so Z: is slot 25; 1 records a persistent mount and 2
    // a non-persistent one.
    EXPECT_EQ(DriveConnectFlags['Z' - 'A'], 1);

    EXPECT_EQ(MountNetDrive("Y:", "\\\\10.0.0.5\\photo", "bob", "", false), 0u);
    EXPECT_EQ(DriveConnectFlags['Y' - 'A'], 2);
}

TEST_F(NetDriveServicesTest, MountWithoutLetterCancelsThePathAndRecordsNothing)
{
    EXPECT_EQ(MountNetDrive("", "\\\\10.0.0.5", "bob", "pw", false), 0u);
    // With no letter, the cancel targets the remote path itself and the add shows "-" for the
    // empty local name.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel \\\\10.0.0.5 1 force", "add - \\\\10.0.0.5 bob pw 2"}));
    EXPECT_TRUE(std::all_of(std::begin(DriveConnectFlags), std::end(DriveConnectFlags), [](uint8_t f) { return f == 0; }));
}

TEST_F(NetDriveServicesTest, AFailedMountRecordsNothing)
{
    drives->forcedAddResult = NetworkDrives::LogonFailure;
    // forcedAddResult makes the add fail without touching the table, and MountNetDrive hands that
    // result back.
    EXPECT_EQ(MountNetDrive("X:", "\\\\10.0.0.5\\a", "bob", "bad", true), unsigned(NetworkDrives::LogonFailure));
    EXPECT_EQ(DriveConnectFlags['X' - 'A'], 0);
}

TEST_F(NetDriveServicesTest, RemountReconnectsTheHostsLettersKeepingTheirPersistence)
{
    ASSERT_EQ(MountNetDrive("Y:", "\\\\192.168.1.5\\photo", "old", "old", true), 0u);
    ConnectedBefore("W:", "\\\\192.168.1.5\\music");
    ConnectedBefore("V:", "\\\\192.168.1.50\\music");
    drives->calls.clear();

    // Remounting cancels the share path, then the bare host, then scans the letters and re-adds
    // each one whose remote is on that host with the new user and password.
    RemountHostDrives("192.168.1.5", "video", "new", "pw2");

    // Y: keeps flag 1 from its persistent mount. W: was connected outside MountNetDrive, has no
    // recorded flag, and is re-added with 2. Y: comes before W: because the scan runs down from
    // Z:.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{
                                 "cancel \\\\192.168.1.5\\video 1 force",
                                 "cancel \\\\192.168.1.5 1 force",
                                 "cancel Y: 1 force",
                                 "add Y: \\\\192.168.1.5\\photo new pw2 1",
                                 "cancel W: 1 force",
                                 "add W: \\\\192.168.1.5\\music new pw2 2",
                             }));
    EXPECT_EQ(RemoteOf("V:"), "\\\\192.168.1.50\\music") << "another host's letter is left alone";
    // Every letter is queried once, Z: first and A: last.
    ASSERT_EQ(drives->queried.size(), 26u);
    EXPECT_EQ(drives->queried.front(), "Z:");
    EXPECT_EQ(drives->queried.back(), "A:");
}

TEST_F(NetDriveServicesTest, RemountWithoutLettersOnlyCancels)
{
    RemountHostDrives("10.0.0.5", "", "u", "p");
    // An empty share name leaves only the host cancel, and with no letters connected nothing is
    // re-added.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel \\\\10.0.0.5 1 force"}));
}

} // namespace

namespace {

TEST(ShareURL, EncodesEachPartForTheFileManager)
{
    EXPECT_EQ(ShareURL("\\\\10.0.0.5"), "smb://10.0.0.5/");
    EXPECT_EQ(ShareURL("\\\\10.0.0.5\\music"), "smb://10.0.0.5/music");
    // Space, '#' and '?' are percent-encoded inside each path part, while the separators between
    // parts stay as slashes.
    EXPECT_EQ(ShareURL("\\\\10.0.0.5\\my music\\a#b?c"), "smb://10.0.0.5/my%20music/a%23b%3Fc");
    // Non-ASCII text is encoded as its UTF-8 bytes in upper-case hex.
    EXPECT_EQ(ShareURL(wxString::FromUTF8("\\\\10.0.0.5\\m\xc3\xbcsik")), "smb://10.0.0.5/m%C3%BCsik");
}

} // namespace
