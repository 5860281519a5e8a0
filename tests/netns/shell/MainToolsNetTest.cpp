// The main window's web login and settings entry against a simulated device:
// the web tool logs in on the device's port 80 and hands the browser the
// cookie-setting address; the settings dialog's request reaches the device
// with the new name and addresses and a password the device can decrypt; a
// login is answered in time while the device's web port drops connects.
#include "discovery/NAS.h"
#include "discovery/URLEncode.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/ControllerLoginPort.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/WebPages.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/netns/shell/WatchedConnects.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/RecordingLauncher.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

using Login = Lodestar_PopLogin;

// Used twice below: set as the device's "web_token" and expected inside the URL-encoded cookie
// "authtok=t0k=en;path=/" of the address the browser gets.
const char* const WebToken = "t0k=en";
// The device's revision, expected as the "/r37457" prefix of both the web tool's page path and the
// login request's path.
const char* const Revision = "37457";

// Given to AppUnderTest below: resets the simulated device, sets its token and revision, and
// writes its MAC and model under /Selected so the app starts with this device remembered.
void RememberTheDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    device.Reset();
    device.SetText("web_token", WebToken);
    device.SetText("revision", Revision);
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheDevice));

// Every test uses the one app and simulated device held by AppUnderTest, so what one test changes
// on the device is still there in the next.
class MainToolsNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Waits until the controller's current device carries the simulated device's host name
        // before the main window is shown.
        ASSERT_TRUE(AppUnderTest::PumpUntil(
            [&] { return app.controller.currentDevice->GetHostname() == device.Describe().hostName; }));
        app.ShowMainWindow();
    }

    // Sends the event to the control with this id, or to the window itself when it has none, so
    // handlers bound on the dialog run either way.
    static void Press(wxWindow& window, wxEventType type, int id)
    {
        wxCommandEvent event(type, id);
        wxWindow* control = window.FindWindow(id);
        event.SetEventObject(control ? control : &window);
        (control ? control : &window)->GetEventHandler()->ProcessEvent(event);
    }

    static wxTextCtrl& Field(wxWindow& window, int id) { return *dynamic_cast<wxTextCtrl*>(window.FindWindow(id)); }

    // Answers the login pop-up and waits until the device has answered it.
    static ModalAnswerer::Action LogIn(const wxString& user, const wxString& password)
    {
        // Captures user and password by value, because the action runs later, when the answerer
        // meets the modal pop-up.
        return [user, password](wxDialog& d) {
            auto* login = dynamic_cast<Login*>(&d);
            ASSERT_NE(login, nullptr) << "expected the login pop-up, got " << d.GetTitle();
            // A disabled user field is left as it is, and only the password is typed.
            if (Field(*login, Login::UserFieldId).IsEnabled())
                Field(*login, Login::UserFieldId).ChangeValue(user);
            Field(*login, Login::PasswordFieldId).ChangeValue(password);
            Press(*login, wxEVT_BUTTON, Login::OkButtonId);
            EXPECT_TRUE(AppUnderTest::PumpUntil([login] { return !login->IsModal(); }));
        };
    }

    LodestarApp& app = AppUnderTest::App();
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
    // Actions queued with Then answer modal dialogs in the order they open, so each test queues
    // them before the press that opens the first.
    ModalAnswerer answerer;
};

TEST_F(MainToolsNetTest, WebToolLogsInOnPortEightyAndOpensTheCookieAddress)
{
    RecordingLauncher launcher;
    // Starts recording the device's HTTP requests; the call without an argument further down reads
    // them.
    device.HttpReceived(true);
    answerer.Then(LogIn("admin", "admin"));
    Press(*app.mainDlg, wxEVT_BUTTON, Lodestar_MainDlg::ID_Desktop);

    const NAS& current = *app.controller.currentDevice;
    const auto page = WebToolPage(WebTool::Desktop, current.GetDevID(), current.GetRevision(), true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->page, wxString("/r") + Revision + ",/playzone,/");
    const std::string expected = "http://" + device.Describe().ip +
                                 "/cmd,/zpa3sg7h8/register_main/setCookie?cookie=" +
                                 URLEncode(wxString("authtok=") + WebToken + ";path=/").utf8_string() +
                                 "&location=" + URLEncode(page->page).utf8_string();
    EXPECT_EQ(launcher.urls, std::vector<std::string>{expected});

    const std::vector<std::string> requests = device.HttpReceived();
    ASSERT_EQ(requests.size(), 1u);
    // rfind from position 0 returning 0 means the request line starts with this method and path.
    EXPECT_EQ(requests[0].rfind(std::string("POST /r") + Revision + ",/adv,/cgi-bin/weblogin.cgi ", 0), 0u)
        << requests[0];
    EXPECT_NE(requests[0].find("lease_time=20160&reauth_time=20160&username=admin&password=admin"),
              std::string::npos)
        << requests[0];
    // The user name typed into the pop-up is kept in the configuration.
    EXPECT_EQ(app.config->Read("/Web/Username", wxString()), "admin");
}

TEST_F(MainToolsNetTest, SettingsDialogSendsTheNewNameAndAddressesWithTheAdministratorPassword)
{
    // The settings dialog opens first; the login pop-up queued next answers the second modal,
    // which the titles count of 2 checks.
    answerer.Then([](wxDialog& d) {
        ASSERT_NE(dynamic_cast<Lodestar_ConfigDlg*>(&d), nullptr) << d.GetTitle();
        Field(d, Lodestar_ConfigDlg::ServerNameId).ChangeValue("renamed");
        // SetValue does not send a radio event, so Press sends one to let the dialog react to the
        // manual address choice.
        dynamic_cast<wxRadioButton*>(d.FindWindow(Lodestar_ConfigDlg::ManualIPId))->SetValue(true);
        Press(d, wxEVT_RADIOBUTTON, Lodestar_ConfigDlg::ManualIPId);
        Field(d, Lodestar_ConfigDlg::IPId).ChangeValue("192.0.2.77");
        Field(d, Lodestar_ConfigDlg::MaskId).ChangeValue("255.255.255.0");
        Field(d, Lodestar_ConfigDlg::GatewayId).ChangeValue("192.0.2.1");
        Field(d, Lodestar_ConfigDlg::DNS1Id).ChangeValue("192.0.2.53");
        Field(d, Lodestar_ConfigDlg::DNS2Id).ChangeValue("192.0.2.54");
        Press(d, wxEVT_BUTTON, Lodestar_ConfigDlg::ApplyId);
        EXPECT_FALSE(d.IsModal()) << "Apply that reaches the request ends the dialog";
    });
    answerer.Then(LogIn("admin", "admin"));
    Press(*app.mainDlg, wxEVT_MENU, Lodestar_MainDlg::ID_MenuSettings);
    EXPECT_EQ(answerer.Titles().size(), 2u);

    // The device sets "applied.PASS_ok" once the request is applied, so this wait also proves the
    // password reached it in a form it could read.
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return device.Get("applied.PASS_ok") == "true"; }));
    EXPECT_EQ(device.Get("applied.PASS"), "admin");
    EXPECT_EQ(device.Get("hostname"), "renamed");
    EXPECT_EQ(device.Get("ip1"), "192.0.2.77");
    EXPECT_EQ(device.Get("mask1"), "255.255.255.0");
    EXPECT_EQ(device.Get("gateway1"), "192.0.2.1");
    EXPECT_EQ(device.Get("dns1"), "192.0.2.53");
    EXPECT_EQ(device.Get("dns2"), "192.0.2.54");
    // Choosing manual addresses must turn off both DHCP for the address and DNS from DHCP.
    EXPECT_EQ(device.Get("lan1_dhcp"), "0");
    EXPECT_EQ(device.Get("dns_from_dhcp"), "0");
}

// The remembered device answers while its web port silently drops connects,
// so its reachability test runs into the time limit; a login answered
// meanwhile reaches the pop-up before that test ends, not after it.
TEST_F(MainToolsNetTest, LoginIsAnsweredWhileTheDevicesWebPortDropsConnects)
{
    // Back at its own address, after the settings dialog moved it.
    ASSERT_TRUE(device.Reset());
    // Records the controller's connects, so the test can tell whether the one to the device's
    // address is still under way.
    WatchedConnects connects(app.controller);
    const std::string address = device.Describe().ip;
    // The device's web port now drops connects; the last line sets it back to "serve" for whatever
    // runs after this test.
    ASSERT_TRUE(device.SetText("http", "drop"));
    // Starts the device's reachability test, which is then held at its connect to the dropping web
    // port.
    app.controller.SendGetConfig();
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return connects.UnderWay(address); }));

    ControllerLoginPort port(app.controller);
    wxString user;
    wxString password;
    bool remember = false;
    Login login(port, app.mainDlg, 1, 1, &user, &password, &remember, nullptr, 0x111);
    answerer.Then([&](wxDialog& dialog) {
        Field(dialog, Login::UserFieldId).ChangeValue("admin");
        Field(dialog, Login::PasswordFieldId).ChangeValue("admin");
        Press(dialog, wxEVT_BUTTON, Login::OkButtonId);
        // Pumps until the login has a result or the connect ends; the check below then fails if it
        // was the connect that ended.
        AppUnderTest::PumpUntil([&] { return port.LoginResult() != -1 || !connects.UnderWay(address); });
        EXPECT_TRUE(connects.UnderWay(address)) << "the answer waited for the reachability test";
        login.Tick();
        // If the pop-up is still modal, EndModal(1) closes it, and the ShowModal check below fails
        // because it expects 0.
        if (dialog.IsModal())
            dialog.EndModal(1);
    });
    EXPECT_EQ(login.ShowModal(), 0);
    // A share list from the port shows the login went through.
    EXPECT_FALSE(port.ShareList().empty());
    ASSERT_TRUE(device.SetText("http", "serve"));
}

} // namespace
