/*
 * Drives the tray icon through its menu commands and its taskbar events, using fakes for the
 * application and the uploader. Both fakes append to a single call log, so the order of window and
 * thread actions across the two fakes can be checked. The configuration lives in memory and counts
 * its flushes, a modal hook answers message boxes before they appear, and each test gets a private
 * XDG_CONFIG_HOME so the autostart entry never touches the real desktop. The fixture builds a main
 * frame with the device list as its child before it creates the icon, and it destroys the icon
 * before the frame.
 */
#include "shell/LodestarTaskBarIcon.h"

#include "discovery/NAS.h"
#include "platform/AutoStart.h"
#include "shell/TrayHost.h"
#include "shell/TrayUploader.h"
#include "tests/shell/GuiTest.h"
#include "tests/support/TempDir.h"

#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sstream.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// An in-memory configuration that counts how often it is written out.
class CountingConfig : public wxFileConfig {
public:
    // wxFileConfig reads the stream only while it is being constructed, so a temporary empty
    // stream that lives for this delegating call is enough.
    CountingConfig() : CountingConfig(wxStringInputStream(wxString())) {}
    // Nothing is written to disk; each call is only counted, so a test can see how often a setting
    // was saved.
    bool Flush(bool = false) override
    {
        ++flushes;
        return true;
    }
    int flushes = 0;

private:
    explicit CountingConfig(wxStringInputStream&& empty) : wxFileConfig(empty) {}
};

using CallLog = std::vector<std::string>;

// The drop window and the FTP thread; records what the icon asks of them.
class FakeUploader : public TrayUploader {
public:
    explicit FakeUploader(CallLog& calls) : calls(calls) {}

    TrayUploaderState State() const override { return state; }
    void HideDropWindow() override { calls.push_back("hide drop window"); }
    void ShowDropWindow() override { calls.push_back("show drop window"); }
    // This flips the fake state and returns the new value; it writes nothing to the log, so tests
    // check the state instead.
    bool ToggleDropWindowOnTop() override
    {
        state.dropWindowOnTop = !state.dropWindowOnTop;
        return state.dropWindowOnTop;
    }
    void StopFtpThread() override { calls.push_back("stop ftp thread"); }
    void CloseDropWindow() override { calls.push_back("close drop window"); }

    TrayUploaderState state;

private:
    CallLog& calls;
};

// The application as the icon sees it; records the commands in one log with
// the uploader's, so that their order shows.
class FakeApplication : public TrayHost {
public:
    wxConfigBase& Config() override { return config; }
    // The device pointer is null unless a test sets hasDevice, which lets the icon's no-device
    // branches run.
    const NAS* CurrentDevice() const override { return hasDevice ? &device : nullptr; }
    wxTopLevelWindow* MainWindow() const override { return mainWindow; }
    wxTopLevelWindow* DeviceList() const override { return deviceList; }
    TrayUploader* Uploader() const override { return uploader; }
    bool SetupBusy() const override { return setupBusy; }
    void RunUploaderCommand() override { calls.push_back("uploader command"); }
    void ExitApplication() override { calls.push_back("exit"); }

    CallLog calls;
    CountingConfig config;
    NAS device;
    bool hasDevice = false;
    wxTopLevelWindow* mainWindow = nullptr;
    wxTopLevelWindow* deviceList = nullptr;
    // calls is declared before this member, so the reference handed to the uploader points at an
    // already constructed log.
    FakeUploader dropWindow{ calls };
    // A test sets this to null to make the application appear to have no uploader windows.
    TrayUploader* uploader = &dropWindow;
    bool setupBusy = false;
};

// Answers message boxes with OK before they appear, keeping what they say.
// GTK's message box is native, so it cannot be ended from inside its loop.
class MessageBoxCatcher : public wxModalDialogHook {
public:
    MessageBoxCatcher() { Register(); }

    int shown = 0;
    wxString caption;
    wxString message;

protected:
    // Returning wxID_NONE lets any other dialog show normally; for a message box, returning
    // wxID_OK stops it from showing and makes ShowModal return OK.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box)
            return wxID_NONE;
        ++shown;
        caption = box->GetCaption();
        message = box->GetMessage();
        return wxID_OK;
    }
};

class TaskBarIconTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (IsSkipped())
            return;
        // The environment is redirected before the icon is created, so every autostart path it
        // builds lands in the temporary folder.
        IsolateAutoStartEntry();
        mainWindow = new wxFrame(nullptr, wxID_ANY, "Main");
        // The real main window hides on close; the test records the close.
        mainWindow->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            app.calls.push_back("close main window");
            mainWindow->Hide();
        });
        // The device list is a child of the main frame, so destroying the frame in TearDown
        // removes it too.
        deviceList = new wxDialog(mainWindow, wxID_ANY, "NAS Seeker");
        app.mainWindow = mainWindow;
        app.deviceList = deviceList;
        icon = std::make_unique<LodestarTaskBarIcon>(app);
    }

    void TearDown() override
    {
        // The icon goes first because it holds the application, which points at the windows
        // destroyed next.
        icon.reset();
        if (mainWindow)
            mainWindow->Destroy();
        if (configHome) {
            configHome.reset();
            // XDG_CONFIG_HOME is put back as it was, or unset again if it was absent before the
            // test.
            if (hadConfigHome)
                wxSetEnv("XDG_CONFIG_HOME", savedConfigHome);
            else
                wxUnsetEnv("XDG_CONFIG_HOME");
        }
    }

    // The autostart entry lives under a private folder for each test.
    void IsolateAutoStartEntry()
    {
        hadConfigHome = wxGetEnv("XDG_CONFIG_HOME", &savedConfigHome);
        configHome = std::make_unique<TempDir>("tray-config");
        wxSetEnv("XDG_CONFIG_HOME", configHome->Path());
    }

    // A MAC stored under /Selected counts as a remembered device for the double-click and menu
    // tests.
    void RememberDevice() { app.config.Write("/Selected/MAC1", "00:1a:2b:3c:4d:5e"); }

    void SetClassicDevice()
    {
        app.hasDevice = true;
        app.device.hostName = "storage-1";
        // The model id decides whether the Ferry entries appear: with "Avocet22" they do, and with
        // "Skyline5" they do not.
        app.device.SetModID("Avocet22");
        app.device.hdAmount = 2;
        app.device.SetRAIDType("RAID 1");
    }

    void Send(wxEventType type)
    {
        wxTaskBarIconEvent event(type, icon.get());
        icon->ProcessEvent(event);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        icon->ProcessEvent(event);
    }

    void ClickTimerTick()
    {
        // The timer is never started; it only gives the event the icon as owner and ID_CLICK_TIMER
        // as id.
        wxTimer source(icon.get(), LodestarTaskBarIcon::ID_CLICK_TIMER);
        wxTimerEvent event(source);
        icon->ProcessEvent(event);
    }

    FakeApplication app;
    wxFrame* mainWindow = nullptr;
    wxDialog* deviceList = nullptr;
    std::unique_ptr<LodestarTaskBarIcon> icon;
    std::unique_ptr<TempDir> configHome;
    wxString savedConfigHome;
    bool hadConfigHome = false;
};

TEST_F(TaskBarIconTest, MainScreenAndSeekerEntriesToggleTheirWindows)
{
    // Each entry is expected to show a hidden window and hide it again on a second command.
    const std::pair<int, wxTopLevelWindow*> entries[] = {
        { ID_TRAY_MAIN_SCREEN, mainWindow },
        { ID_TRAY_SEEKER, deviceList },
    };
    for (const auto& [id, window] : entries) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(window->IsShown());
        Command(id);
        EXPECT_TRUE(window->IsShown());
        Command(id);
        EXPECT_FALSE(window->IsShown());
    }
}

TEST_F(TaskBarIconTest, AutoStartEntryTogglesTheDesktopAutostartEntry)
{
    ASSERT_FALSE(IsRunAtStartup());
    Command(ID_TRAY_AUTO_START);
    EXPECT_TRUE(IsRunAtStartup());
    EXPECT_TRUE(wxFileExists(AutoStartEntryPath()));
    // The entry must lie under the private config folder, which shows the isolation took effect.
    EXPECT_TRUE(AutoStartEntryPath().StartsWith(configHome->Path()));
    const std::unique_ptr<wxMenu> menu(icon->CreatePopupMenu());
    EXPECT_TRUE(menu->FindItem(ID_TRAY_AUTO_START)->IsChecked());

    Command(ID_TRAY_AUTO_START);
    EXPECT_FALSE(IsRunAtStartup());
    EXPECT_FALSE(wxFileExists(AutoStartEntryPath()));
}

TEST_F(TaskBarIconTest, AboutShowsProductVersionAndBuildDate)
{
    MessageBoxCatcher box;
    Command(ID_TRAY_ABOUT);
    ASSERT_EQ(box.shown, 1);
    EXPECT_EQ(box.caption, "Lodestar");
    EXPECT_EQ(box.message, LodestarTaskBarIcon::AboutText());
    EXPECT_TRUE(box.message.StartsWith("Lodestar\nVersion "));
    // The about text ends with the compiler's build date, so the test compares it with __DATE__.
    EXPECT_TRUE(box.message.EndsWith(__DATE__));
}

TEST_F(TaskBarIconTest, SecondClickWithinTheIntervalBringsTheDeviceListForward)
{
    Send(wxEVT_TASKBAR_LEFT_DOWN);
    // A single press only starts a pending click; nothing is shown until a second click or the
    // timer tick.
    EXPECT_TRUE(icon->IsClickPending());
    EXPECT_FALSE(deviceList->IsShown());

    Send(wxEVT_TASKBAR_LEFT_DOWN);
    EXPECT_FALSE(icon->IsClickPending());
    // A second press within the interval clears the pending click and shows the device list, not
    // the main window.
    EXPECT_TRUE(deviceList->IsShown());
    EXPECT_FALSE(mainWindow->IsShown());
}

TEST_F(TaskBarIconTest, DoubleClickWithARememberedDevice)
{
    RememberDevice();
    // Both the double-click event and the second click run the action.
    Send(wxEVT_TASKBAR_LEFT_DCLICK);
    Send(wxEVT_TASKBAR_LEFT_DCLICK);
    EXPECT_TRUE(mainWindow->IsShown());
    EXPECT_FALSE(deviceList->IsShown());
    // The main window is shown without the stay-on-top style.
    EXPECT_EQ(mainWindow->GetWindowStyleFlag() & wxSTAY_ON_TOP, 0);

    // With the device list shown, the list is closed instead.
    mainWindow->Hide();
    deviceList->Show();
    Send(wxEVT_TASKBAR_LEFT_DCLICK);
    EXPECT_FALSE(deviceList->IsShown());
}

TEST_F(TaskBarIconTest, ClickTimerTickShowsTheMenu)
{
    bool opened = false;
    icon->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        // Skip lets the default handling go on, so the menu still opens normally.
        event.Skip();
    });
    // The menu is modal; Escape closes it, repeated until it has.
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    // Escape is sent every 200 ms because the modal menu may not be open yet when the first key
    // press arrives.
    closer.Start(200);

    Send(wxEVT_TASKBAR_LEFT_DOWN);
    ClickTimerTick();
    closer.Stop();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(icon->IsClickPending());
}

TEST_F(TaskBarIconTest, ClickTimerTickStopsTheTimerAndGivesNoMenuDuringSetup)
{
    app.setupBusy = true;
    Send(wxEVT_TASKBAR_LEFT_DOWN);
    ASSERT_TRUE(icon->IsClickPending());
    ClickTimerTick(); // would block in the menu if one were shown
    EXPECT_FALSE(icon->IsClickPending());
    // While setup is busy, the icon offers no menu at all.
    EXPECT_EQ(icon->CreatePopupMenu(), nullptr);
}

TEST_F(TaskBarIconTest, MenuReflectsConfigurationDeviceAndWindows)
{
    RememberDevice();
    app.config.Write("/Ferry/Username", "uploader");
    SetClassicDevice();
    mainWindow->Show();
    app.dropWindow.state.dropWindowOnTop = true;

    const std::unique_ptr<wxMenu> menu(icon->CreatePopupMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetTitle(), "storage-1");
    EXPECT_EQ(menu->GetLabelText(ID_TRAY_MAIN_SCREEN), "Hide Main Screen");
    EXPECT_TRUE(menu->IsEnabled(ID_TRAY_MAIN_SCREEN));
    EXPECT_EQ(menu->GetLabelText(ID_TRAY_BUCKET), "Show Ferry bucket");
    EXPECT_EQ(menu->GetLabelText(ID_TRAY_AUTO_START), "Enable Ferry when system starts up");
    EXPECT_TRUE(menu->IsChecked(ID_TRAY_STAY_ON_TOP));
    // With a remembered device and the main window shown, the seeker entry is absent from the
    // menu.
    EXPECT_EQ(menu->FindItem(ID_TRAY_SEEKER), nullptr);

    app.device.SetModID("Skyline5");
    const std::unique_ptr<wxMenu> other(icon->CreatePopupMenu());
    EXPECT_EQ(other->FindItem(ID_TRAY_BUCKET), nullptr);
    EXPECT_EQ(other->FindItem(ID_TRAY_STAY_ON_TOP), nullptr);
    // Under the other model the bucket and stay-on-top entries disappear and the autostart label
    // names Lodestar.
    EXPECT_EQ(other->GetLabelText(ID_TRAY_AUTO_START), "Enable Lodestar when system starts up");
}

TEST_F(TaskBarIconTest, BucketEntryHidesShowsOrLogsInFirst)
{
    struct Case {
        const char* name;
        bool shown;
        bool minimised;
        std::vector<wxString> shares;
        std::vector<std::string> calls;
    };
    // A window that is shown and not minimised is hidden; a minimised or hidden one is shown.
    // Without any share marked r or rw, the uploader command runs instead, which is the "logs in
    // first" path.
    const Case cases[] = {
        { "shown", true, false, { "Public,rw" }, { "hide drop window" } },
        { "minimised", true, true, { "Public,rw" }, { "show drop window" } },
        { "hidden", false, false, { "Public,rw", "Music,r" }, { "show drop window" } },
        { "no shares known", false, false, {}, { "uploader command" } },
        { "share without permission", false, false, { "Public," }, { "uploader command" } },
        { "share without comma", false, false, { "Public" }, { "uploader command" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.calls.clear();
        // The device is rebuilt for each case so that shares from earlier cases do not carry over.
        app.device = NAS();
        SetClassicDevice();
        for (const wxString& share : c.shares)
            app.device.AddShare(share);
        app.dropWindow.state.dropWindowShown = c.shown;
        app.dropWindow.state.dropWindowMinimised = c.minimised;
        Command(ID_TRAY_BUCKET);
        EXPECT_EQ(app.calls, c.calls);
    }
}

TEST_F(TaskBarIconTest, StayOnTopEntryTogglesAndStoresTheSetting)
{
    Command(ID_TRAY_STAY_ON_TOP);
    EXPECT_TRUE(app.dropWindow.state.dropWindowOnTop);
    EXPECT_TRUE(app.config.ReadBool("/Ferry/StayOnTop", false));
    // Each toggle is saved at once with exactly one flush.
    EXPECT_EQ(app.config.flushes, 1);

    Command(ID_TRAY_STAY_ON_TOP);
    EXPECT_FALSE(app.config.ReadBool("/Ferry/StayOnTop", true));
    EXPECT_EQ(app.config.flushes, 2);
}

TEST_F(TaskBarIconTest, ExitStopsTheUploaderThenClosesWindowsThenEnds)
{
    app.dropWindow.state.ftpThreadRunning = true;
    Command(ID_TRAY_EXIT);
    // A running FTP thread is stopped first, before the drop window and then the main window
    // close, and exit comes last.
    const std::vector<std::string> withThread = { "stop ftp thread", "close drop window",
                                                  "close main window", "exit" };
    EXPECT_EQ(app.calls, withThread);

    app.calls.clear();
    app.dropWindow.state.ftpThreadRunning = false;
    Command(ID_TRAY_EXIT);
    const std::vector<std::string> withoutThread = { "close drop window", "close main window",
                                                     "exit" };
    EXPECT_EQ(app.calls, withoutThread);
}

TEST_F(TaskBarIconTest, WithoutUploaderWindowsOnlyTheApplicationActs)
{
    app.uploader = nullptr;
    SetClassicDevice();

    // Without an uploader and without a mappable share, the bucket entry still falls back to the
    // uploader command.
    Command(ID_TRAY_BUCKET);
    EXPECT_EQ(app.calls, CallLog{ "uploader command" });

    app.calls.clear();
    app.device.AddShare("Public,rw");
    Command(ID_TRAY_BUCKET);
    Command(ID_TRAY_STAY_ON_TOP);
    // With a share present but no uploader, the bucket and stay-on-top commands do nothing at all.
    EXPECT_TRUE(app.calls.empty());
    // No /Ferry/StayOnTop entry is created, so nothing is stored when there is no drop window to
    // toggle.
    EXPECT_FALSE(app.config.HasEntry("/Ferry/StayOnTop"));

    Command(ID_TRAY_EXIT);
    // Exit skips the uploader steps and only closes the main window before ending.
    EXPECT_EQ(app.calls, (CallLog{ "close main window", "exit" }));
}

} // namespace
