// The wizard's first pages in the running program against an uninitialised
// simulated device: the Welcome page's login with each answer the device can
// give, and the network settings of both paths with the device accepting,
// refusing or never answering them. What the device received is read back
// from it.
#include "discovery/NAS.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "platform/UserPaths.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/LogCapture.h"
#include "tests/wizard/WizardActions.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"
#include "wizard/LodestarInitWiz_Start.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Page = LodestarInitWiz_PageBase;

// Two accounts for the login cases: admin, with the admin flag and password "admin", and bob,
// without the flag and with password "pw"; carol is absent on purpose.
const char* const Users =
    R"({"admin": {"password": "admin", "admin": true}, "bob": {"password": "pw", "admin": false}})";

// Every test starts from this device state: a reset, status 5, raid_type NONE and the two accounts
// above.
void Uninitialised(SimDevice& device)
{
    device.Reset();
    device.SetNumber("status", 5);
    device.SetText("raid_type", "NONE");
    device.Set("users", Users);
}

// Given to AppUnderTest; records the first simulated device's MAC and model under /Selected in the
// configuration, so that device is the one the program remembers.
void RememberTheDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    Uninitialised(device);
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheDevice));

// A gtest fixture that also inherits the WizardActions helpers (Click, Choose, ModalAnswerer) used
// by every test below.
class WizardNetworkTest : public ::testing::Test, protected WizardActions {
protected:
    void SetUp() override
    {
        // Waits until the program's current device reports at least one disk, so its settings have
        // arrived before the wizard is opened.
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return app.controller.currentDevice->hdAmount >= 1; }));
        // The device is put back to its starting state, because a test's cases change its flags
        // and what it has received.
        Uninitialised(device);
        app.ShowMainWindow();
        app.mainDlg->UpdateInfo();
        ASSERT_TRUE(app.mainDlg->GetWizardButton()->IsShown());
        // The page pointers used below (startPage, wizTypePage, checkNetPage and the others) are
        // read only after this call.
        app.mainDlg->CreateWizardPages();
        app.controller.SnapshotCurrent();
    }

    void TearDown() override
    {
        // Pages may be null, so each one is checked before it is hidden; the main dialog is
        // enabled again and the network-answer flag cleared, so the next test starts at the main
        // window.
        for (Page* page : app.mainDlg->WizardPages())
            if (page)
                page->Hide();
        app.controller.networkAnswerExpected = false;
        app.mainDlg->Enable();
    }

    template <class P>
    void Tick(P* page, int times)
    {
        // Calls the page's OnTimer directly, once per tick, with events made from a local timer,
        // so a timeout is reached without waiting in real time.
        wxTimer timer;
        for (int i = 0; i < times; ++i) {
            wxTimerEvent tick(timer);
            page->OnTimer(tick);
        }
    }

    ModalAnswerer::Action Remember()
    {
        // Records the text only when the dialog is a Lodestar_PopWin; every dialog, recorded or
        // not, is closed with EndModal(0).
        return [this](wxDialog& dialog) {
            if (auto* popup = dynamic_cast<Lodestar_PopWin*>(&dialog))
                messages.push_back(popup->GetMessage());
            dialog.EndModal(0);
        };
    }

    // The user's Next on the type page with the chosen path.
    void ChoosePath(bool manual)
    {
        LodestarInitWiz_WizType* type = app.mainDlg->wizTypePage;
        type->Show();
        Choose(manual ? type->GetManualRadio() : type->GetDefaultRadio());
        Click(type->GetButton(Page::ID_Next));
    }

    // What the user typed as a password reaches neither the log nor the
    // configuration file.
    void ExpectKeptSecret(const std::string& password)
    {
        EXPECT_FALSE(log.AnyContains(password)) << password;
        // Flushes first so the file read below holds the current configuration; finding "Selected"
        // shows the real configuration file was read before the password's absence counts.
        app.config->Flush();
        wxString stored;
        ASSERT_TRUE(wxFFile(UserPaths::ConfigFile(), "rb").ReadAll(&stored));
        ASSERT_NE(stored.Find("Selected"), wxNOT_FOUND);
        EXPECT_EQ(stored.Find(wxString::FromUTF8(password)), wxNOT_FOUND) << password;
    }

    LodestarApp& app = AppUnderTest::App();
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
    // Popup texts collected by Remember(); each case clears them before it runs.
    std::vector<wxString> messages;
    LogCapture log;
};

TEST_F(WizardNetworkTest, WelcomeLoginGoesOnOnlyForAnAdministrator)
{
    struct Case {
        const char* user;
        const char* password;
        bool silent;
        const char* message; // empty: the type page follows
    };
    const Case cases[] = {
        {"bob", "pw", false, "You must login as admin type users to execute this function."},
        {"carol", "pw", false, "No such user."},
        {"admin", "wrong-Pa55", false, "Incorrect password."},
        {"admin", "admin", true, "The NAS is not responding. Please check on it."},
        {"admin", "admin", false, ""},
    };
    // In each case the first modal answer works the Welcome page while it is modal, and the second
    // records the popup that follows, if one appears.
    for (const Case& c : cases) {
        messages.clear();
        device.SetFlag("silent", c.silent);
        device.Set("misbehave_codes", "[66]");
        device.ClearReceived();
        LodestarInitWiz_Start* start = app.mainDlg->startPage;
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog&) {
            start->GetUserField()->ChangeValue(c.user);
            start->GetPasswordField()->ChangeValue(c.password);
            Click(start->GetButton(Page::ID_Login));
            // Waiting for the user name on the device shows the login request reached it before
            // the answer is handled.
            EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return device.Get("applied.USERNAME") == c.user; }));
            if (c.silent)
                AppUnderTest::Pump(300);
            else
                EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return app.controller.currentDevice->result != -1; }));
            // A silent device needs TickLimit + 1 ticks to reach the timeout; an answered login
            // needs one tick to act on the result. A refused login leaves the page modal, so
            // Cancel closes it.
            Tick(start, c.silent ? LodestarInitWiz_Start::TickLimit + 1 : 1);
            if (start->IsModal())
                Click(start->GetButton(Page::ID_Cancel));
        });
        answerer.Then(Remember());
        Click(app.mainDlg->GetWizardButton());
        // In every case the device receives the password exactly as typed, with SHARE_REQ and
        // FTP_REQ of "0".
        EXPECT_EQ(device.Get("applied.PASSWORD"), c.password) << c.user;
        EXPECT_EQ(device.Get("applied.SHARE_REQ"), "0") << c.user;
        EXPECT_EQ(device.Get("applied.FTP_REQ"), "0") << c.user;
        // A non-empty message means the login failed: that message is the only popup, and the main
        // dialog is enabled again. Otherwise the type page is shown, the main dialog stays
        // disabled, and the admin password is kept in editDevice.
        if (*c.message) {
            EXPECT_EQ(messages, std::vector<wxString>{c.message}) << c.user;
            EXPECT_TRUE(app.mainDlg->IsEnabled()) << c.user;
        } else {
            EXPECT_TRUE(messages.empty()) << c.user;
            EXPECT_TRUE(app.mainDlg->wizTypePage->IsShown());
            EXPECT_FALSE(app.mainDlg->IsEnabled());
            EXPECT_EQ(app.controller.editDevice->GetAdminPW(), "admin");
        }
    }
    device.SetFlag("silent", false);
    // The wrong password from the third case must appear in neither the log nor the configuration
    // file.
    ExpectKeptSecret("wrong-Pa55");
}

TEST_F(WizardNetworkTest, DefaultPathSendsTheDefaultsAndFollowsTheDevicesAnswer)
{
    struct Case {
        const char* what;
        const char* status; // JSON: null for the device's own
        bool silent;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"refused", "2", false, "Network Setting failed. Please try again."},
        {"silent", "null", true, "Configuration timeout. Please try again."},
        {"accepted", "null", false, ""},
    };
    LodestarInitWiz_CheckNet* check = app.mainDlg->checkNetPage;
    for (const Case& c : cases) {
        messages.clear();
        device.Reset();
        Uninitialised(device);
        // "2" forces a refusal; "null" leaves the device's own status in place.
        device.Set("net_status", c.status);
        device.SetFlag("silent", c.silent);
        device.Set("misbehave_codes", "[6]");
        app.controller.SnapshotCurrent();
        // Kept so a refused or timed-out case can show that the address is left unchanged.
        const wxString addressBefore = app.controller.currentDevice->ip1;
        ModalAnswerer answerer;
        answerer.Then(Remember());
        ChoosePath(false);
        ASSERT_TRUE(check->IsWaiting()) << c.what;
        // Once the device has the code 5 request, the defaults are read back from it: the
        // hostname, DHCP, DNS from DHCP and DDNS, with a model ID that has a space where the
        // hostname has a hyphen.
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return device.Get("applied.code") == "5"; })) << c.what;
        EXPECT_EQ(device.Get("hostname"), "Avocet23-v2") << c.what;
        EXPECT_EQ(device.Get("lan1_dhcp"), "1") << c.what;
        // No address goes out as all ones, as devices read it.
        EXPECT_EQ(device.Get("ip1"), "255.255.255.255") << c.what;
        EXPECT_EQ(device.Get("dns_from_dhcp"), "1") << c.what;
        EXPECT_EQ(device.Get("applied.DDNS"), "1") << c.what;
        EXPECT_EQ(device.Get("applied.MOD_ID"), "Avocet23 v2") << c.what;
        // present starts true, so it reads false only when Get reports the key as absent; the
        // default path sends no PPPoE field.
        bool present = true;
        device.Get("applied.PPPoE_Enable", &present);
        EXPECT_FALSE(present) << c.what;

        if (c.silent) {
            AppUnderTest::Pump(300);
            // After TickLimit ticks the page is still waiting; the next tick ends the wait with
            // the timeout message.
            Tick(check, LodestarInitWiz_CheckNet::TickLimit);
            EXPECT_TRUE(check->IsWaiting()) << c.what;
            Tick(check, 1);
        } else {
            EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return !check->IsWaiting(); })) << c.what;
        }
        EXPECT_FALSE(app.controller.networkAnswerExpected) << c.what;
        // A failed case returns to the type page with the old address. An accepted case leaves the
        // device's address and DHCP in the current device. nextPage is checked only when it is
        // set.
        if (*c.message) {
            EXPECT_EQ(messages, std::vector<wxString>{c.message}) << c.what;
            EXPECT_TRUE(app.mainDlg->wizTypePage->IsShown()) << c.what;
            EXPECT_EQ(app.controller.currentDevice->ip1, addressBefore) << c.what;
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
            EXPECT_EQ(app.controller.currentDevice->ip1, "255.255.255.255") << c.what;
            EXPECT_EQ(app.controller.currentDevice->lan1Dhcp, 1) << c.what;
            if (check->nextPage) {
                EXPECT_TRUE(check->nextPage->IsShown()) << c.what;
            }
        }
        // Hidden so the next case starts with the check page closed.
        check->Hide();
    }
    device.SetFlag("silent", false);
}

TEST_F(WizardNetworkTest, ManualPathSendsTheTypedAddressAndTheEncryptedPPPoEAccount)
{
    ChoosePath(true);
    LodestarInitWiz_SetupEth* eth = app.mainDlg->setupEthPage;
    ASSERT_TRUE(eth->IsShown());
    Choose(eth->GetRadio(LodestarInitWiz_SetupEth::ID_ManualIP));
    eth->GetField(LodestarInitWiz_SetupEth::ID_Address)->ChangeValue("192.0.2.10");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Mask)->ChangeValue("255.255.255.0");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Gateway)->ChangeValue("192.0.2.1");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Dns1)->ChangeValue("192.0.2.53");
    eth->GetField(LodestarInitWiz_SetupEth::ID_Dns2)->ChangeValue("192.0.2.54");
    Click(eth->GetButton(Page::ID_Next));

    LodestarInitWiz_SetupPPPoE* pppoe = app.mainDlg->pppoePage;
    ASSERT_TRUE(pppoe->IsShown());
    pppoe->GetEnableBox()->SetValue(true);
    // SetValue on a wxCheckBox raises no event, so the toggle event is sent by hand, as a user's
    // tick would send it.
    wxCommandEvent toggled(wxEVT_CHECKBOX, LodestarInitWiz_SetupPPPoE::ID_Enable);
    pppoe->GetEnableBox()->ProcessWindowEvent(toggled);
    pppoe->GetUserField()->ChangeValue("isp-user");
    pppoe->GetPasswordField()->ChangeValue("Isp pass");
    pppoe->GetVerifyField()->ChangeValue("Isp pass");
    Click(pppoe->GetButton(Page::ID_Next));
    ASSERT_TRUE(app.mainDlg->checkNetPage->IsShown());

    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return device.Get("applied.code") == "5"; }));
    EXPECT_EQ(device.Get("applied.PPPoE_Enable"), "1");
    EXPECT_EQ(device.Get("applied.PPPoE_ID"), "isp-user");
    // As the device reports them: the password check passed, and the password it holds matches the
    // one typed.
    EXPECT_EQ(device.Get("applied.PPPoE_PW_ok"), "true");
    EXPECT_EQ(device.Get("applied.PPPoE_PW"), "Isp pass");
    // On the manual path DDNS and DHCP both go as "0".
    EXPECT_EQ(device.Get("applied.DDNS"), "0");
    EXPECT_EQ(device.Get("lan1_dhcp"), "0");
    EXPECT_EQ(device.Get("ip1"), "192.0.2.10");
    EXPECT_EQ(device.Get("mask1"), "255.255.255.0");
    EXPECT_EQ(device.Get("gateway1"), "192.0.2.1");
    EXPECT_EQ(device.Get("dns1"), "192.0.2.53");
    EXPECT_EQ(device.Get("dns2"), "192.0.2.54");
    EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return !app.mainDlg->checkNetPage->IsWaiting(); }));
    // After the device's answer, the current device holds the typed DNS server.
    EXPECT_EQ(app.controller.currentDevice->dns1, "192.0.2.53");
    EXPECT_FALSE(app.controller.networkAnswerExpected);
    ExpectKeptSecret("Isp pass");
}

} // namespace
