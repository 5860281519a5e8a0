// The whole wizard in the running program, as a user walks it, against a
// simulated device that waits to be set up: the wizard button, the login,
// the default path and the manual path to the Final page, and Finish. The
// device reports what it received; the program's state is read after.
#include "discovery/NAS.h"
#include "discovery/TimeZoneTable.h"
#include "platform/StoredPassword.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/TrayUploader.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/LogCapture.h"
#include "tests/wizard/WizardActions.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"
#include "wizard/LodestarInitWiz_Start.h"
#include "wizard/LodestarInitWiz_Vol.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Page = LodestarInitWiz_PageBase;

void Uninitialised(SimDevice& device)
{
    device.Reset();
    device.SetNumber("status", 5);
    device.SetText("raid_type", "NONE");
    device.SetNumber("hd_amount", 2);
    device.SetText("disk2_size", "976748544");
    device.Set("progress", "[[20, 1], [50, 2], [80, 5], [100, 6]]");
    device.SetNumber("progress_interval_ms", 20);
}

void RememberTheDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    Uninitialised(device);
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
    config.Write("/Mount/Username", wxString("admin"));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheDevice));

class WizardWalkNetTest : public ::testing::Test, protected WizardActions {
protected:
    void SetUp() override
    {
        Uninitialised(device);
        app.controller.SendGetConfig();
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] {
            const NAS& current = *app.controller.currentDevice;
            return current.hdAmount == 2 && current.GetHostname() == device.Describe().hostName;
        }));
        app.ShowMainWindow();
        app.mainDlg->UpdateInfo();
    }

    using WizardActions::Click;

    // A user's click on a page's button; the pages shown and hidden settle
    // with the window system before the next click, as between a person's
    // clicks.
    static void Click(Page* page, int id)
    {
        Click(page->GetButton(id));
        AppUnderTest::Pump(100);
    }

    // The wizard button, the Welcome page's login as the administrator, and
    // the chosen path on the type page.
    void LogInAndChoose(bool manual)
    {
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog&) {
            // The pages are made when the wizard first starts.
            LodestarInitWiz_Start* start = main().startPage;
            start->GetUserField()->ChangeValue("admin");
            start->GetPasswordField()->ChangeValue("admin");
            Click(start, Page::ID_Login);
            ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return !start->IsModal(); }, 5000));
        });
        Click(main().GetWizardButton());
        LodestarInitWiz_WizType* type = main().wizTypePage;
        ASSERT_TRUE(type->IsShown());
        Choose(manual ? type->GetManualRadio() : type->GetDefaultRadio());
        Click(type, Page::ID_Next);
    }

    // The network check ends by itself once the device has answered.
    void PassTheNetworkCheck(Page* next)
    {
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return !main().checkNetPage->IsWaiting(); }, 5000));
        ASSERT_TRUE(next->IsShown());
    }

    // Confirm's Next, then the device's progress and answer.
    void ApplyAndFinish()
    {
        ASSERT_TRUE(main().confirmPage->IsShown());
        Click(main().confirmPage, Page::ID_Next);
        ASSERT_TRUE(main().goSetupPage->IsShown());
        EXPECT_TRUE(app.SetupBusy());
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return main().finalPage->IsShown(); }, 5000));
        // The page is on the screen before a person can press Finish.
        AppUnderTest::Pump(200);
    }

    std::string Expected(const std::string& volume, const std::string& zone, const std::string& adminPW) const
    {
        const NAS& settings = *app.controller.editDevice;
        return volume + zone + "\tCURDATE:" + settings.GetCurDate().ToStdString() +
            "\tCURTIME:" + settings.GetCurTime().ToStdString() + "\tADMIN_PW:" + adminPW;
    }

    // The wizard has ended well: nothing of it left running or shown. With
    // the uploader's box ticked, its login is answered as the user.
    void ExpectFinished(bool startUploader)
    {
        EXPECT_FALSE(app.SetupBusy());
        EXPECT_FALSE(app.controller.setupAnswerExpected);
        EXPECT_FALSE(main().goSetupPage->IsWaiting());
        EXPECT_EQ(device.Get("status"), "1");
        wxCheckBox* box = main().finalPage->GetUploaderBox();
        box->SetValue(startUploader);
        ModalAnswerer answerer;
        answerer.Then([](wxDialog& d) {
            auto* login = dynamic_cast<Lodestar_PopLogin*>(&d);
            ASSERT_NE(login, nullptr) << "expected the uploader's login, got " << d.GetTitle();
            dynamic_cast<wxTextCtrl*>(login->FindWindow(Lodestar_PopLogin::UserFieldId))->ChangeValue("admin");
            dynamic_cast<wxTextCtrl*>(login->FindWindow(Lodestar_PopLogin::PasswordFieldId))->ChangeValue("admin");
            Click(login->FindWindow(Lodestar_PopLogin::OkButtonId));
            EXPECT_TRUE(AppUnderTest::PumpUntil([login] { return !login->IsModal(); }));
        });
        device.ClearReceived();
        Click(main().finalPage, Page::ID_Finish);
        EXPECT_EQ(answerer.Titles().size(), startUploader ? 1u : 0u);
        EXPECT_EQ(app.Uploader()->State().dropWindowShown, startUploader);
        for (Page* page : main().WizardPages())
            EXPECT_FALSE(page && page->IsShown()) << page->GetTitleText();
        EXPECT_TRUE(main().IsEnabled());
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] {
            for (const SimDatagram& datagram : device.Received())
                if (datagram.bytes.at(3) == 0x91)
                    return true;
            return false;
        })) << "the settings query follows Finish";
    }

    // Files under the home folder whose bytes hold the text.
    static std::vector<std::string> FilesHolding(const std::string& text)
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(wxGetHomeDir().utf8_string())) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.find(text) != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    Lodestar_MainDlg& main() const { return *app.mainDlg; }

    LodestarApp& app = AppUnderTest::App();
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
};

TEST_F(WizardWalkNetTest, DefaultPathSetsUpTheDeviceWithTheComputersZoneAndMirroredDisks)
{
    LogCapture log;
    LogInAndChoose(false);
    PassTheNetworkCheck(main().passwdPage);
    main().passwdPage->GetPasswordField()->ChangeValue("S3cret pw");
    main().passwdPage->GetVerifyField()->ChangeValue("S3cret pw");
    Click(main().passwdPage, Page::ID_Next);
    EXPECT_EQ(main().confirmPage->GetValueText(3)->GetLabel(), "Yes");
    EXPECT_EQ(main().confirmPage->GetWarningText()->IsShown(), true);
    ApplyAndFinish();

    const TimeZoneInfo& zone = TimeZoneTable[FindLocalTimeZoneRow()];
    EXPECT_EQ(device.Get("applied.text"),
              Expected("\tDEVNODE:/dev/md0\tDISK:disk1 disk2\tINTERFACE:Internal\tFSTYPE:XFS\tRAIDTYPE:RAID1",
                       std::string("\tTZCITY:") + zone.displayName + "\tTZDATA:" + zone.zoneName, "S3cret pw"));
    EXPECT_EQ(device.Get("applied.fixed_hostname"), "Avocet23-v2");
    EXPECT_EQ(device.Get("applied.fixed_dhcp"), "1");
    EXPECT_EQ(device.Get("applied.fixed_dns_from_dhcp"), "1");
    // An empty address goes as inet_addr reads it: all ones.
    EXPECT_EQ(device.Get("applied.fixed_ip1"), "255.255.255.255");
    EXPECT_EQ(device.Get("users.admin.password"), "S3cret pw");
    EXPECT_EQ(app.config->ReadPassword("/Mount/Password"), "S3cret pw");
    ExpectFinished(false);

    // The new password is kept only as the drive mapping's stored password.
    app.config->Flush();
    EXPECT_FALSE(log.AnyContains("S3cret pw"));
    EXPECT_TRUE(FilesHolding("S3cret pw").empty());
    EXPECT_EQ(FilesHolding(StoredPassword::Encode("S3cret pw").utf8_string()).size(), 1u);
}

TEST_F(WizardWalkNetTest, ManualPathSetsUpTheDeviceWithTheTypedSettings)
{
    LogInAndChoose(true);
    LodestarInitWiz_SetupEth* eth = main().setupEthPage;
    ASSERT_TRUE(eth->IsShown());
    Choose(eth->GetRadio(LodestarInitWiz_SetupEth::ID_ManualIP));
    eth->GetField(LodestarInitWiz_SetupEth::ID_Address)->ChangeValue("192.0.2.10");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Mask)->ChangeValue("255.255.255.0");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Gateway)->ChangeValue("192.0.2.1");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Dns1)->ChangeValue("192.0.2.53");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Dns2)->ChangeValue("192.0.2.54");
    Click(eth, Page::ID_Next);
    Click(main().pppoePage, Page::ID_Next);
    PassTheNetworkCheck(main().volPage);
    EXPECT_FALSE(eth->IsShown());
    EXPECT_FALSE(main().pppoePage->IsShown());

    LodestarInitWiz_Vol* vol = main().volPage;
    EXPECT_EQ(vol->GetTypeList()->GetStringSelection(), "RAID 1 - recommended");
    vol->GetTypeList()->SetSelection(1);
    Click(vol, Page::ID_Next);
    // The fields keep the earlier run's entries; emptied, the login password
    // is sent again.
    EXPECT_EQ(main().passwdPage->GetPasswordField()->GetValue(), "S3cret pw");
    main().passwdPage->GetPasswordField()->ChangeValue("");
    main().passwdPage->GetVerifyField()->ChangeValue("");
    Click(main().passwdPage, Page::ID_Next);
    LodestarInitWiz_General* general = main().generalPage;
    ASSERT_TRUE(general->IsShown());
    general->GetHostNameField()->ChangeValue("Garage");
    general->GetTimeZoneList()->SetSelection(37);
    Click(general, Page::ID_Next);
    const std::vector<wxString> summary = {"Garage", general->GetTimeZoneText(), "Static IP", "No", "JBOD"};
    for (int row = 0; row < LodestarInitWiz_Confirm::Rows; ++row)
        EXPECT_EQ(main().confirmPage->GetValueText(row)->GetLabel(), summary[row]) << row;
    // The drop window makes way while the device is set up.
    app.Uploader()->ShowDropWindow();
    AppUnderTest::Pump(200);
    ASSERT_TRUE(app.Uploader()->State().dropWindowShown);
    ApplyAndFinish();
    EXPECT_FALSE(app.Uploader()->State().dropWindowShown);

    EXPECT_EQ(device.Get("applied.text"),
              Expected("\tDEVNODE:/dev/md0\tDISK:disk1 disk2\tINTERFACE:Internal\tFSTYPE:XFS\tRAIDTYPE:JBOD",
                       "\tTZCITY:Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna\tTZDATA:CET", "admin"));
    EXPECT_EQ(device.Get("applied.fixed_hostname"), "Garage");
    EXPECT_EQ(device.Get("applied.fixed_dhcp"), "0");
    EXPECT_EQ(device.Get("applied.fixed_ip1"), "192.0.2.10");
    EXPECT_EQ(device.Get("applied.fixed_mask1"), "255.255.255.0");
    EXPECT_EQ(device.Get("applied.fixed_gateway1"), "192.0.2.1");
    EXPECT_EQ(device.Get("applied.fixed_dns1"), "192.0.2.53");
    EXPECT_EQ(device.Get("applied.fixed_dns2"), "192.0.2.54");
    ExpectFinished(true);
    EXPECT_EQ(app.config->Read("/Ferry/Username", wxString()), "admin");
}

// A new password typed, then withdrawn after Back from Confirm: Confirm
// says no new password, and neither the device nor the drive mapping's
// stored password gets the withdrawn one.
TEST_F(WizardWalkNetTest, AWithdrawnNewPasswordIsNeitherSentNorStored)
{
    LogInAndChoose(false);
    PassTheNetworkCheck(main().passwdPage);
    main().passwdPage->GetPasswordField()->ChangeValue("Withdrawn pw");
    main().passwdPage->GetVerifyField()->ChangeValue("Withdrawn pw");
    Click(main().passwdPage, Page::ID_Next);
    ASSERT_TRUE(main().confirmPage->IsShown());
    EXPECT_EQ(main().confirmPage->GetValueText(3)->GetLabel(), "Yes");
    Click(main().confirmPage, Page::ID_Back);
    ASSERT_TRUE(main().passwdPage->IsShown());
    main().passwdPage->GetPasswordField()->ChangeValue("");
    main().passwdPage->GetVerifyField()->ChangeValue("");
    Click(main().passwdPage, Page::ID_Next);
    EXPECT_EQ(main().confirmPage->GetValueText(3)->GetLabel(), "No");
    ApplyAndFinish();

    EXPECT_EQ(device.Get("applied.ADMIN_PW"), "admin");
    EXPECT_EQ(device.Get("users.admin.password"), "admin");
    EXPECT_EQ(app.config->ReadPassword("/Mount/Password"), "admin");
    EXPECT_EQ(main().finalPage->GetTitleLabel()->GetLabel(), "Device Initialization Complete");
    ExpectFinished(false);
    app.config->Flush();
    EXPECT_TRUE(FilesHolding(StoredPassword::Encode("Withdrawn pw").utf8_string()).empty());
}

} // namespace
