// Drive mapping against a real SMB server: Debian's samba serves the
// simulated device's shares on its address (harness --smb), and the test
// runs on a session bus of its own where GVfs starts on demand. The dialog
// mounts a share for real, reports a refused password and a missing GVfs as
// failures, and a persistent letter is mounted again at the next start.
#include "discovery/NAS.h"
#include "platform/GioMount.h"
#include "platform/GvfsDrives.h"
#include "platform/NetworkDrives.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/RecordingLauncher.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUnderTest(nullptr));

class DriveMountNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ip = AppUnderTest::Sim().Device(0, 0).Describe().ip;
        device.ip1 = ip;
        for (const char* share : {"public,rw", "music,rw", "photos,rw"})
            device.AddShare(share);
    }

    // Maps a share to Z: with the stored credentials, as a user would, and
    // returns the message the dialog gave.
    wxString Map(const wxString& share, const wxString& user, const wxString& password)
    {
        config.Write("/Mount/Username", user);
        config.WritePassword("/Mount/Password", password);
        wxString message;
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog& d) {
            auto& list = *dynamic_cast<wxListCtrl*>(d.FindWindow(LodestarMapNetDriveDlg::ShareListId));
            const long row = list.FindItem(-1, share);
            ASSERT_NE(row, -1) << share;
            list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            dynamic_cast<LodestarMapNetDriveDlg&>(d).LetterChoice()->SetValue("Z:");
            dynamic_cast<wxCheckBox*>(d.FindWindow(LodestarMapNetDriveDlg::ReconnectAtLoginId))->SetValue(true);
            dynamic_cast<wxCheckBox*>(d.FindWindow(LodestarMapNetDriveDlg::OpenAfterApplyId))->SetValue(true);
            wxCommandEvent apply(wxEVT_BUTTON, LodestarMapNetDriveDlg::ApplyId);
            apply.SetEventObject(d.FindWindow(LodestarMapNetDriveDlg::ApplyId));
            d.FindWindow(LodestarMapNetDriveDlg::ApplyId)->GetEventHandler()->ProcessEvent(apply);
        });
        answerer.Then([&](wxDialog& box) {
            if (auto* shown = dynamic_cast<wxMessageDialogBase*>(&box))
                message = shown->GetMessage();
            box.EndModal(wxID_OK);
        });
        // The generic message box announces itself twice to the modal hooks.
        answerer.Then([](wxDialog&) {});
        LodestarMapNetDriveDlg dialog(AppUnderTest::App().mainDlg, device, config,
                                      [this](const NAS&) { return wxString(ip); });
        dialog.ShowModal();
        return message;
    }

    std::string Location(const std::string& share) const { return "smb://" + ip + "/" + share + "/"; }

    // The file names in a mounted share, read through GVfs.
    static std::string Listing(const std::string& location)
    {
        std::string names;
        if (FILE* list = popen(("gio list '" + location + "'").c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, list))
                names += buffer;
            pclose(list);
        }
        return names;
    }

    LodestarConfig& config = *AppUnderTest::App().config;
    NAS device;
    std::string ip;
    RecordingLauncher launcher;
};

TEST_F(DriveMountNetTest, MappingMountsTheShareAndOpensItWhereItIsMounted)
{
    const wxString message = Map("public", "admin", "admin");
    EXPECT_EQ(message, wxString("The specified share \"\\\\") + ip + "\\public\" is mounted to drive Z:.");
    ASSERT_TRUE(GioMount::IsMounted(Location("public"))) << "nothing was mounted";
    EXPECT_NE(Listing(Location("public")).find("hello.txt"), std::string::npos);

    // The file manager gets the mount's own folder where GVfs offers one.
    ASSERT_EQ(launcher.folders.size(), 1u);
    const std::string opened = launcher.folders[0];
    if (opened.rfind("smb://", 0) == 0)
        EXPECT_EQ(opened, Location("public"));
    else
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(opened + "/hello.txt"))) << opened;

    wxString remote;
    EXPECT_EQ(NetworkDrives::Current().GetConnection("Z:", remote, 127), NetworkDrives::NoError);
    EXPECT_EQ(remote, wxString("\\\\") + ip + "\\public");
}

// What reconnect-at-login asks for: the letter's mount, lost with the
// session, is made again at the next start with the stored credentials.
TEST_F(DriveMountNetTest, APersistentLetterIsMountedAgainAtTheNextStart)
{
    ASSERT_TRUE(GioMount::IsMounted(Location("public")));
    GioMount::Unmount(Location("public"));
    ASSERT_FALSE(GioMount::IsMounted(Location("public")));
    wxString remote;
    EXPECT_EQ(NetworkDrives::Current().GetConnection("Z:", remote, 127), NetworkDrives::ConnectionUnavailable)
        << "a letter without its mount reads as remembered, not connected";

    NetworkDrives::Current().RestoreAtLogin("admin", "admin");
    NetworkDrives::Current().WaitForRestore();
    EXPECT_TRUE(GioMount::IsMounted(Location("public")));
    EXPECT_EQ(NetworkDrives::Current().GetConnection("Z:", remote, 127), NetworkDrives::NoError);
}

TEST_F(DriveMountNetTest, ARefusedPasswordIsReportedAndNothingIsMounted)
{
    const wxString message = Map("music", "admin", "wrong");
    EXPECT_EQ(message, "Mounting failed: Unknown user name or bad password. (1326)");
    EXPECT_FALSE(GioMount::IsMounted(Location("music")));
    EXPECT_TRUE(launcher.folders.empty());
}

// Without GVfs (here: no session bus to reach it on) nothing can mount a
// share, and the dialog says so instead of claiming success.
TEST_F(DriveMountNetTest, WithoutGvfsTheShareCouldNotBeMounted)
{
    wxString bus;
    wxGetEnv("DBUS_SESSION_BUS_ADDRESS", &bus);
    wxSetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lodestar-bus");
    const wxString message = Map("photos", "admin", "admin");
    wxSetEnv("DBUS_SESSION_BUS_ADDRESS", bus);
    EXPECT_FALSE(message.StartsWith("The specified share")) << message;
    EXPECT_TRUE(message.Contains("could not be mounted")) << message;
    EXPECT_FALSE(GioMount::IsMounted(Location("photos")));
    EXPECT_TRUE(launcher.folders.empty());
}

} // namespace
