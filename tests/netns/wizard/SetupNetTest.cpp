// The wizard's second half against a simulated device that waits to be set
// up: the manual path's pages from the volume page to the Final page, the
// exact setup request the device receives, and every way the setup ends
// (answer codes, an unknown code, silence, another device's answers).
#include "discovery/NAS.h"
#include "platform/StoredPassword.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/GuiTest.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_Vol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Page = LodestarInitWiz_PageBase;

const char* const OtherDevice = "02:4c:99:00:00:01";

// A new device of two disks that waits for its setup; every test starts
// from it again.
void MakeUninitialized(SimDevice& device)
{
    device.Reset();
    device.SetNumber("status", 5);
    device.SetNumber("hd_amount", 2);
    device.SetText("disk2_size", "976748544");
    // The last report names the password stage, which shows only when a
    // new password was typed; the answer follows the reports.
    device.Set("progress", "[[30, 2], [60, 6], [100, 1]]");
    device.SetNumber("progress_interval_ms", 20);
    device.SetFlag("wizard_answer_last", true);
}

void RememberTheUninitializedDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    MakeUninitialized(device);
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
    config.Write("/Mount/Username", wxString("admin"));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheUninitializedDevice));

class SetupNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeUninitialized(device);
        app.controller.SendGetConfig();
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] {
            const NAS& current = *app.controller.currentDevice;
            return current.GetHostname() == device.Describe().hostName && current.hdAmount == 2;
        }));
        app.ShowMainWindow();
        main.CreateWizardPages();
        app.controller.SnapshotCurrent();
        // What the type and network pages leave in the edit copy.
        NAS& settings = *app.controller.editDevice;
        settings.SetAdminPW("login");
        settings.lan1Dhcp = 1;
        settings.dnsFromDhcp = 1;
        settings.ip1 = settings.mask1 = settings.gateway1 = settings.dns1 = settings.dns2 = "";
        settings.SetRAIDType("None");
        Page::LinkChain({main.volPage, main.passwdPage, main.generalPage, main.confirmPage, main.goSetupPage,
                         main.finalPage});
    }

    void TearDown() override
    {
        for (Page* page : main.WizardPages())
            if (page && page->IsShown()) {
                wxCommandEvent cancel;
                page->OnCancel(cancel);
            }
    }

    static void Click(Page* page, int id)
    {
        wxButton* button = page->GetButton(id);
        ASSERT_TRUE(button->IsShownOnScreen() && button->IsEnabled()) << button->GetLabel();
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    // Walks the manual path's second half with a new password, the name
    // "Garage", the zone of row 37 and RAID 0, and sends the setup.
    void WalkToTheSetup()
    {
        main.volPage->Show();
        main.volPage->GetTypeList()->SetSelection(2);
        Click(main.volPage, Page::ID_Next);
        main.passwdPage->GetPasswordField()->ChangeValue("N3w pass");
        main.passwdPage->GetVerifyField()->ChangeValue("N3w pass");
        Click(main.passwdPage, Page::ID_Next);
        main.generalPage->GetHostNameField()->ChangeValue("Garage");
        main.generalPage->GetTimeZoneList()->SetSelection(37);
        Click(main.generalPage, Page::ID_Next);
        ASSERT_TRUE(main.confirmPage->IsShown());
        Click(main.confirmPage, Page::ID_Next);
        ASSERT_TRUE(main.goSetupPage->IsShown());
    }

    // Pop-ups are answered with Ok and their messages kept.
    ModalAnswerer::Action Remember()
    {
        return [this](wxDialog& d) {
            auto* popup = dynamic_cast<Lodestar_PopWin*>(&d);
            messages.push_back(popup ? popup->GetMessage() : d.GetTitle());
            d.EndModal(0);
        };
    }

    // The wait has ended on the Final page.
    bool FinalShown() const { return !main.goSetupPage->IsWaiting() && main.finalPage->IsShown(); }

    int RequestCount()
    {
        const std::string requests = device.Get("wizard_requests");
        int count = 0;
        for (size_t at = requests.find("\"code\""); at != std::string::npos; at = requests.find("\"code\"", at + 1))
            ++count;
        return count;
    }

    LodestarApp& app = AppUnderTest::App();
    Lodestar_MainDlg& main = *app.mainDlg;
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
    ModalAnswerer answerer;
    std::vector<wxString> messages;
};

TEST_F(SetupNetTest, TheDeviceGetsExactlyWhatThePagesSetAndTheWizardEndsSetUp)
{
    WalkToTheSetup();
    EXPECT_TRUE(app.SetupBusy());
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return FinalShown(); }));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(RequestCount(), 1);

    const NAS& settings = *app.controller.editDevice;
    const std::string text = "\tDEVNODE:/dev/md0\tDISK:disk1 disk2\tINTERFACE:Internal\tFSTYPE:XFS\tRAIDTYPE:RAID0"
                             "\tTZCITY:Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna\tTZDATA:CET"
                             "\tCURDATE:" + settings.GetCurDate().ToStdString() +
                             "\tCURTIME:" + settings.GetCurTime().ToStdString() + "\tADMIN_PW:N3w pass";
    EXPECT_EQ(device.Get("applied.text"), text);
    EXPECT_EQ(device.Get("applied.fixed_hostname"), "Garage");
    EXPECT_EQ(device.Get("applied.fixed_dhcp"), "1");
    // An empty address goes as inet_addr reads it: all ones.
    EXPECT_EQ(device.Get("applied.fixed_ip1"), "255.255.255.255");
    EXPECT_EQ(device.Get("applied.fixed_dns_from_dhcp"), "1");
    EXPECT_EQ(device.Get("status"), "1");

    // The progress went to the page while it waited; the wait is over.
    EXPECT_EQ(main.goSetupPage->GetPercentLabel()->GetLabel(), "100%");
    EXPECT_EQ(main.goSetupPage->GetStatusLabel()->GetLabel(), "Changing the password of admin...");
    EXPECT_FALSE(main.goSetupPage->IsWaiting());
    EXPECT_FALSE(app.SetupBusy());
    EXPECT_FALSE(app.controller.setupAnswerExpected);
    EXPECT_EQ(app.config->ReadPassword("/Mount/Password"), "N3w pass");

    device.ClearReceived();
    Click(main.finalPage, Page::ID_Finish);
    EXPECT_TRUE(main.IsEnabled());
    for (Page* page : main.WizardPages())
        EXPECT_FALSE(page && page->IsShown());
    ASSERT_TRUE(device.WaitReceived(1, 3000));
    EXPECT_EQ(device.Received().front().bytes.at(3), 0x91) << "the settings query follows Finish";
}

TEST_F(SetupNetTest, EveryFailureCodeIsToldAndEndsOnTheFinalPage)
{
    struct Case
    {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {1, "Failed to create a volume."},
        {2, "Failed to add a user."},
        {3, "Failed to delete a volume."},
        {42, "The device ended the setup with an unknown result (42)."},
    };
    for (const Case& c : cases) {
        SetUp();
        device.SetNumber("wizard_errcode", c.code);
        messages.clear();
        answerer.Then(Remember());
        WalkToTheSetup();
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return FinalShown(); })) << c.code;
        EXPECT_EQ(messages, std::vector<wxString>{c.message});
        EXPECT_FALSE(app.SetupBusy());
        TearDown();
        // The pages just hidden settle with the window system.
        AppUnderTest::Pump(100);
    }
}

TEST_F(SetupNetTest, ASilentDeviceTimesOutAndTheUserCanLeave)
{
    device.SetFlag("silent", true);
    device.Set("misbehave_codes", "[74, 9]");
    WalkToTheSetup();
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return RequestCount() == 1; }));
    answerer.Then(Remember());
    LodestarInitWiz_GoSetup& page = *main.goSetupPage;
    for (int tick = 0; tick <= LodestarInitWiz_GoSetup::TickLimit && page.IsWaiting(); ++tick)
        page.Tick();
    EXPECT_EQ(messages, std::vector<wxString>{"The NAS is not responding. Please check on it."});
    EXPECT_FALSE(app.SetupBusy());
    EXPECT_FALSE(FinalShown());
    Click(&page, Page::ID_Cancel);
    EXPECT_TRUE(main.IsEnabled());
    // The device keeps quiet until it has nothing more to say, so that no
    // answer of this run reaches the next test's.
    AppUnderTest::Pump(300);
}

// A login answer is no setup answer: one that arrives while the device
// stays silent after the setup request (late, or another program's) neither
// ends the wait nor passes for a result.
TEST_F(SetupNetTest, ALoginAnswerDuringTheWaitLeavesThePageWaitingUntilItTimesOut)
{
    struct Case {
        const char* what;
        int loginCode;
    };
    const Case cases[] = { { "accepted", 0 }, { "no such user", 1 }, { "incorrect password", 2 } };
    for (const Case& c : cases) {
        SetUp();
        device.SetFlag("silent", true);
        device.Set("misbehave_codes", "[74, 9]");
        device.SetNumber("login_during_setup", c.loginCode);
        messages.clear();
        WalkToTheSetup();
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return RequestCount() == 1; })) << c.what;
        AppUnderTest::Pump(1000);
        LodestarInitWiz_GoSetup& page = *main.goSetupPage;
        EXPECT_EQ(app.controller.currentDevice->result, -1) << c.what;
        EXPECT_TRUE(page.IsWaiting()) << c.what;
        answerer.Then(Remember());
        for (int tick = 0; tick <= LodestarInitWiz_GoSetup::TickLimit && page.IsWaiting(); ++tick)
            page.Tick();
        EXPECT_EQ(messages, std::vector<wxString>{ "The NAS is not responding. Please check on it." }) << c.what;
        EXPECT_FALSE(FinalShown()) << c.what;
        Click(&page, Page::ID_Cancel);
        AppUnderTest::Pump(300);
    }
}

TEST_F(SetupNetTest, AnotherDevicesAnswersLeaveTheRunAlone)
{
    ASSERT_TRUE(device.SetText("wizard_mac", OtherDevice)) << device.LastError();
    WalkToTheSetup();
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return RequestCount() == 1; }));
    AppUnderTest::Pump(1500);
    EXPECT_EQ(main.goSetupPage->GetPercentLabel()->GetLabel(), "0%");
    EXPECT_EQ(app.controller.currentDevice->result, -1);
    EXPECT_TRUE(main.goSetupPage->IsWaiting());
    EXPECT_FALSE(FinalShown());
}

} // namespace
