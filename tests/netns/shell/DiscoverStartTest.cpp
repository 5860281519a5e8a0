// The program started with no remembered device, among two simulated
// devices: it discovers them, chooses one by itself, lists both, and the
// user rediscovers, connects and logs in. The steps build on each other and
// run in this order.
#include "discovery/NAS.h"
#include "shell/ControllerLoginPort.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarTaskBarIcon.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/RecordingLauncher.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>
#include <set>

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUnderTest(nullptr));

// The tests share one running app and run in declaration order, so each test starts from the state
// the previous one left.
class DiscoverStartTest : public ::testing::Test {
protected:
    LodestarApp& app = AppUnderTest::App();
    SimDevices& sim = AppUnderTest::Sim();

    // Rows counts the seeker list's rows; RowOf returns the first row whose column 1 holds the
    // given name, or -1.
    int Rows() const { return app.seekerDlg->GetDeviceList()->GetItemCount(); }

    long RowOf(const wxString& name) const
    {
        wxListCtrl* list = app.seekerDlg->GetDeviceList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 1) == name)
                return row;
        return -1;
    }

    // Delivers a button event straight to the button's own handler, as a click would, with the
    // button as the event's source.
    void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // Logs in to the current device through the desktop tool, as a user
    // would, and returns what the browser was asked to open.
    std::vector<std::string> OpenTheDesktopTool()
    {
        // The launcher records what the program asks to open. The answerer's handler, run for the
        // next modal dialog, requires the login pop-up, types admin/admin, presses OK and pumps
        // until the pop-up has left modal state.
        RecordingLauncher launcher;
        ModalAnswerer answerer;
        answerer.Then([](wxDialog& dialog) {
            ASSERT_NE(dynamic_cast<Lodestar_PopLogin*>(&dialog), nullptr) << dialog.GetTitle();
            static_cast<wxTextCtrl*>(dialog.FindWindow(Lodestar_PopLogin::UserFieldId))->SetValue("admin");
            static_cast<wxTextCtrl*>(dialog.FindWindow(Lodestar_PopLogin::PasswordFieldId))->SetValue("admin");
            wxCommandEvent ok(wxEVT_BUTTON, Lodestar_PopLogin::OkButtonId);
            dialog.GetEventHandler()->ProcessEvent(ok);
            EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return !dialog.IsModal(); }));
        });
        // Pressing the desktop button is what brings up the pop-up; exactly one modal dialog may
        // appear.
        Click(app.mainDlg->FindWindow(Lodestar_MainDlg::ID_Desktop));
        EXPECT_EQ(answerer.Titles().size(), 1u) << "the login pop-up opens";
        return launcher.urls;
    }

    std::string DeviceWebAddress() const
    {
        return "http://" + app.controller.currentDevice->GetIP1().ToStdString() + "/";
    }
};

TEST_F(DiscoverStartTest, ChoosesTheFirstSuitableDeviceAndListsEveryOne)
{
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return app.mainDlg->IsShown(); }));
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return app.controller.allDevices.size() == 2 && Rows() == 2; }));

    // The remembered MAC must belong to one of the simulated devices and equal the MAC of the
    // device the app chose.
    const wxString remembered = app.config->Read("/Selected/MAC1", wxString());
    std::set<std::string> macs;
    for (SimDevice& device : sim.Devices())
        macs.insert(device.Describe().mac);
    EXPECT_EQ(macs.count(remembered.ToStdString()), 1u) << remembered;

    ASSERT_NE(app.controller.currentDevice, nullptr);
    EXPECT_EQ(app.controller.currentDevice->GetMAC1String(), remembered);
    EXPECT_EQ(app.mainDlg->GetNameText(), app.controller.currentDevice->GetHostname());
    EXPECT_EQ(app.mainDlg->GetShownStatus(), NAS_ONLINE);
    EXPECT_FALSE(app.seekerDlg->IsShown());

    // The notification-area menu now speaks of the chosen device.
    const std::unique_ptr<wxMenu> menu(app.taskBarIcon->CreatePopupMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetTitle(), app.controller.currentDevice->GetHostname());
    ASSERT_NE(menu->FindItem(ID_TRAY_MAIN_SCREEN), nullptr);
    EXPECT_EQ(menu->FindItem(ID_TRAY_MAIN_SCREEN)->GetItemLabelText(), "Hide Main Screen");
    // With the main window showing, the tray menu offers to hide it and has no seeker entry.
    EXPECT_EQ(menu->FindItem(ID_TRAY_SEEKER), nullptr);
}

TEST_F(DiscoverStartTest, TheAutomaticallyChosenDeviceOpensItsWebTools)
{
    const std::vector<std::string> urls = OpenTheDesktopTool();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].rfind(DeviceWebAddress(), 0), 0u) << urls[0];
}

// The seeker button hides the main window, empties the list and forgets both the stored selection
// and the current device.
TEST_F(DiscoverStartTest, SeekerButtonRediscoversWithoutChoosingAgain)
{
    Click(app.mainDlg->FindWindow(Lodestar_MainDlg::ID_Seeker));
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_TRUE(app.seekerDlg->IsShown());
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(app.config->HasGroup("/Selected"));
    EXPECT_EQ(app.controller.currentDevice, nullptr);

    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return Rows() == 2; }));
    // The new discovery refills the list; the extra 300 ms gives any unwanted automatic choice
    // time to appear before the checks.
    AppUnderTest::Pump(300);
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_EQ(app.controller.currentDevice, nullptr);
    EXPECT_FALSE(app.config->HasGroup("/Selected"));
    for (SimDevice& device : sim.Devices())
        EXPECT_NE(RowOf(device.Describe().hostName), -1) << device.Describe().hostName;
}

// Refresh empties the list and the controller's devices at once; discovery then brings both rows
// back.
TEST_F(DiscoverStartTest, RefreshEmptiesTheListAndTheDevicesComeBack)
{
    Click(app.seekerDlg->GetRefreshButton());
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(app.controller.allDevices.empty());
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return Rows() == 2; }));
}

TEST_F(DiscoverStartTest, ConnectShowsTheSelectedDevice)
{
    SimDevice& device = sim.Device(0, 1);
    const long row = RowOf(device.Describe().hostName);
    ASSERT_NE(row, -1);
    // Selecting the second device's row and pressing Connect makes it current, stores its MAC
    // under /Selected and shows its name and address.
    app.seekerDlg->GetDeviceList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Click(app.seekerDlg->GetConnectButton());

    EXPECT_FALSE(app.seekerDlg->IsShown());
    EXPECT_TRUE(app.mainDlg->IsShown());
    ASSERT_NE(app.controller.currentDevice, nullptr);
    EXPECT_EQ(app.controller.currentDevice->GetHostname(), device.Describe().hostName);
    EXPECT_EQ(app.config->Read("/Selected/MAC1", wxString()), device.Describe().mac);
    EXPECT_EQ(app.mainDlg->GetNameText(), device.Describe().hostName);
    EXPECT_EQ(app.mainDlg->GetIPText(), device.Describe().ip);

    const std::vector<std::string> urls = OpenTheDesktopTool();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].rfind(DeviceWebAddress(), 0), 0u) << urls[0];
}

// One login attempt: the typed credentials, whether the device stays silent, what ShowModal must
// return, and the warning text expected from the pop-up that follows, left empty when no warning
// is expected.
struct LoginCase {
    const char* user;
    const char* password;
    bool silent;
    int result;
    const char* warning;
};

TEST_F(DiscoverStartTest, LoginPopupReportsTheDevicesAnswer)
{
    SimDevice& device = sim.Device(0, 1);
    ASSERT_TRUE(device.Set("users", R"({"admin": {"password": "secret", "admin": true}})"));
    // The device knows only admin with password secret; silence turns even the right password into
    // a failure with the not-responding warning.
    const LoginCase cases[] = {
        {"admin", "secret", false, 0, ""},
        {"admin", "wrong", false, 1, "Incorrect password."},
        {"nobody", "secret", false, 1, "No such user."},
        {"admin", "secret", true, 1, "The NAS is not responding. Please check on it."},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password + (c.silent ? " silent" : ""));
        // The flag is set on every pass because all cases share one device; a fresh port and
        // pop-up per case keep one case's result from reaching the next.
        ASSERT_TRUE(device.SetFlag("silent", c.silent));
        ControllerLoginPort port(app.controller);
        wxString user;
        wxString password;
        bool remember = false;
        Lodestar_PopLogin login(port, app.mainDlg, 1, 1, &user, &password, &remember, nullptr, 0x111);
        wxString warning;
        ModalAnswerer answerer;
        answerer
            .Then([&](wxDialog& dialog) {
                static_cast<wxTextCtrl*>(dialog.FindWindow(Lodestar_PopLogin::UserFieldId))->SetValue(c.user);
                static_cast<wxTextCtrl*>(dialog.FindWindow(Lodestar_PopLogin::PasswordFieldId))
                    ->SetValue(c.password);
                wxCommandEvent ok(wxEVT_BUTTON, Lodestar_PopLogin::OkButtonId);
                dialog.GetEventHandler()->ProcessEvent(ok);
                // A silent device never answers, so after a short pump the pop-up's Tick is driven
                // by hand, at most kTickLimit + 1 times, until it gives up and leaves modal state.
                if (c.silent) {
                    AppUnderTest::Pump(300);
                    for (int tick = 0; tick <= Lodestar_PopLogin::kTickLimit && dialog.IsModal(); ++tick)
                        login.Tick();
                } else {
                    // Waits until LoginResult leaves -1, then one Tick lets the pop-up act on the
                    // result.
                    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return port.LoginResult() != -1; }, 5000));
                    login.Tick();
                }
                // Ends the pop-up if it is still modal, so ShowModal returns.
                if (dialog.IsModal())
                    dialog.EndModal(1);
            })
            .Then([&](wxDialog& dialog) {
                // The second handler reads the warning pop-up's message and closes it; when no
                // warning appears, the string stays empty.
                warning = static_cast<Lodestar_PopWin&>(dialog).GetMessage();
                dialog.EndModal(0);
            });
        EXPECT_EQ(login.ShowModal(), c.result);
        EXPECT_EQ(warning, c.warning);
        // On success the pop-up writes the typed credentials back through its pointers, and the
        // port holds a share list from the device.
        if (c.result == 0) {
            EXPECT_EQ(user, "admin");
            EXPECT_EQ(password, "secret");
            EXPECT_FALSE(port.ShareList().empty());
        }
    }
    // Leaves the device answering for anything that runs later.
    device.SetFlag("silent", false);
}

} // namespace
