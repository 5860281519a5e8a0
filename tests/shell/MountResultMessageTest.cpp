/*
 * Checks the text and error flag that MountResultMessage gives for each mount result. It also
 * checks that DriveErrorText words every named NetworkDrives code differently, and that an
 * extended-error result takes its words from the service installed through NetworkDrives::Use. The
 * fixed path, drive and user below are filled into the expected texts, so changing any of them
 * means editing every expected string that holds it.
 */
#include "shell/MountResultMessage.h"

#include "platform/NetworkDrives.h"
#include "shell/DriveErrorText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace {

const wxString Path = "\\\\10.0.0.5\\music";
const wxString Drive = "Z:";
const wxString User = "bob";

// One expected outcome: the result passed in, the exact message text, and whether the message is
// flagged as an error.
struct MessageCase {
    unsigned result;
    const char* text;
    bool error;
};

TEST(MountResultMessage, OneMessagePerResult)
{
    // Texts are compared whole, tabs and spelling included, so rewording any message means editing
    // its line here. Only result 0 and result 1223 are not flagged as errors; some texts end with
    // the code in parentheses and others carry none.
    const MessageCase cases[] = {
        {0, "The specified share \"\\\\10.0.0.5\\music\" is mounted to drive Z:.", false},
        {5, "Mounting failed: We don't have access right to \"\\\\10.0.0.5\\music\". Please correct the "
            "username/password and try again.", true},
        {50, "Mounting failed: The share \"\\\\10.0.0.5\\music\" could not be mounted: this computer has no GVfs "
             "to mount it with. (50)", true},
        {53, "The network path was not found. Make sure your network is available and try again. (53)", true},
        {66, "Mounting failed: The network resource type is not correct. (66)", true},
        {67, "Mounting failed: The network name (\\\\10.0.0.5\\music) cannot be located. (67)", true},
        {85, "Mounting failed: The drive 'Z:' is already used. Please select a different drive and try again.", true},
        {86, "Mounting failed: The specified network password is not correct. (86)", true},
        {87, "Mounting failed: The parameter is incorrect. (87)", true},
        {170, "Mounting failed: \tThe router or provider is busy, possibly initializing. Please retry later. (170)",
         true},
        {487, "Mounting failed: Attempt to access invalid address. (487)", true},
        {1200, "Mounting failed: The specified drive \"Z:\" is invalid. Please try another drive. (1200)", true},
        {1202, "Mounting failed: Another connection is already mounted to the drive 'Z:'.", true},
        {1203, "No network provider accepted the given network path. (1203)", true},
        {1204, "Mounting failed: The specified network provider name is not valid. (1204)", true},
        {1205, "Mounting failed: Unable to open the network connection profile. (1205)", true},
        {1206, "Mounting failed: The user profile is in an incorrect format. (1206)", true},
        {1219, "Some other connctions to the device with different user existed now. Please disconnect all of them "
               "and retry again. (1219)", true},
        {1222, "The network is unavailable. (1222)", true},
        {1223, "Mounting failed: The attempt to make the connection was canceled by user or provider. (1223)", false},
        {1326, "Mounting failed: Unknown user name or bad password. (1326)", true},
        {2202, "Mounting failed: \tThe specified user name \"bob\" is invalid. Please try another user. (2202)", true},
    };
    // Each expectation streams the result, so a failure names its row even though one test walks
    // the whole table.
    for (const MessageCase& c : cases) {
        const MountMessage message = MountResultMessage(c.result, Path, Drive, User);
        EXPECT_EQ(message.text, wxString::FromUTF8(c.text)) << c.result;
        EXPECT_EQ(message.error, c.error) << c.result;
    }
}

TEST(MountResultMessage, ResultsWithoutAMessageOfTheirOwnAreNamedInWordsWithTheCode)
{
    // These results have no mount-specific wording; the expected texts fall back to a general
    // phrase with the code appended, which requires MoreData, ConnectionUnavailable and
    // NotConnected to print as 234, 1201 and 2250, while 1312 stands for a code with no words of
    // its own.
    const struct {
        unsigned result;
        const char* text;
    } cases[] = {
        {NetworkDrives::MoreData, "The network path of the drive is too long. (234)"},
        {NetworkDrives::ConnectionUnavailable, "The drive is remembered but not connected now. (1201)"},
        {NetworkDrives::NotConnected, "The drive is not connected. (2250)"},
        {1312, "The network-drive service reported an unknown error. (1312)"},
    };
    for (const auto& c : cases) {
        const MountMessage message = MountResultMessage(c.result, Path, Drive, User);
        EXPECT_EQ(message.text, c.text) << c.result;
        // Every fallback message is flagged as an error, whatever the code.
        EXPECT_TRUE(message.error) << c.result;
    }
}

TEST(DriveErrorText, EveryCodeOfTheServiceHasItsOwnWords)
{
    const unsigned codes[] = {
        NetworkDrives::AccessDenied, NetworkDrives::NotSupported, NetworkDrives::BadNetPath,
        NetworkDrives::BadDevType, NetworkDrives::BadNetName, NetworkDrives::AlreadyAssigned,
        NetworkDrives::InvalidPassword, NetworkDrives::InvalidParameter, NetworkDrives::MoreData,
        NetworkDrives::BadDevice, NetworkDrives::ConnectionUnavailable, NetworkDrives::DeviceAlreadyRemembered,
        NetworkDrives::NoNetOrBadPath, NetworkDrives::BadProvider, NetworkDrives::CannotOpenProfile,
        NetworkDrives::BadProfile, NetworkDrives::ExtendedError, NetworkDrives::SessionCredentialConflict,
        NetworkDrives::NoNetwork, NetworkDrives::Cancelled, NetworkDrives::LogonFailure,
        NetworkDrives::NotConnected,
    };
    // The words for 1312 serve as the reference for an unknown code; no listed code may produce
    // them or any text containing "Unknown error".
    const wxString unknown = DriveErrorText(1312);
    std::set<wxString> texts;
    for (unsigned code : codes) {
        const wxString text = DriveErrorText(code);
        EXPECT_NE(text, unknown) << code;
        EXPECT_FALSE(text.Contains("Unknown error")) << code;
        texts.insert(text);
    }
    // The set drops duplicate texts, so its size equals the number of codes only if no two codes
    // share their words.
    EXPECT_EQ(texts.size(), std::size(codes)) << "each code names its own fault";
}

// A service whose extended error is scripted by the test.
class ExtendedErrorDrives : public NetworkDrives {
public:
    unsigned AddConnection(const wxString&, const wxString&, const wxString&, const wxString&, unsigned) override
    {
        return 0;
    }
    unsigned CancelConnection(const wxString&, unsigned, bool) override { return 0; }
    unsigned GetConnection(const wxString&, wxString&, size_t) override { return NotConnected; }
    // Always fills the same code, text and provider, and returns lastErrorResult; on a return of 0
    // the message is built from those fields, and on any other return the test expects a general
    // fallback instead.
    unsigned GetLastError(unsigned& code, wxString& text, wxString& provider) override
    {
        code = 31;
        text = "Provider says no";
        provider = "SMB";
        return lastErrorResult;
    }
    unsigned GetDriveType(const wxString&) override { return DriveNoRootDir; }
    // Starts at 0, so the first call in the test sees a successful lookup.
    unsigned lastErrorResult = 0;
};

TEST(MountResultMessage, ExtendedErrorComesFromTheProvider)
{
    ExtendedErrorDrives drives;
    // Installs the stack object as the service that MountResultMessage consults. It must be
    // uninstalled before the object goes out of scope, which the test's last line does; using
    // EXPECT rather than ASSERT keeps a failed check from skipping that step.
    NetworkDrives::Use(&drives);
    // Result 1208 makes the message come from the service's last error: its text, then the
    // provider and code in parentheses.
    EXPECT_EQ(MountResultMessage(1208, Path, Drive, User).text,
              "Mounting failed: Provider says no (provider: SMB, error code: 31)");
    // A nonzero return from GetLastError counts as a failed lookup, so the fields it filled are
    // ignored.
    drives.lastErrorResult = 1;
    EXPECT_EQ(MountResultMessage(1208, Path, Drive, User).text, "Mounting failed: Unknown WNet error.");
    NetworkDrives::Use(nullptr);
}

} // namespace
