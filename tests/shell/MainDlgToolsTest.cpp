// The main window's buttons and menu entries, wired as the application wires
// them: each ends in the right browser or file-manager call or dialog.
#include "HttpTestServer.h"
#include "RecordingLauncher.h"
#include "RecordingNetworkDrives.h"
#include "discovery/NAS.h"
#include "discovery/URLEncode.h"
#include "shell/ControllerSettingsPort.h"
#include "shell/LodestarMainTools.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/LoginPort.h"
#include "shell/NetDriveServices.h"
#include "shell/PopLoginAsker.h"
#include "shell/UploaderWindows.h"
#include "tests/shell/WindowTestSupport.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Ids = Lodestar_MainDlg;
using Login = Lodestar_PopLogin;

// Plays the device's side of the login pop-up: every login is accepted once
// the pop-up's next tick looks.
class AcceptingLoginPort : public LoginPort {
public:
    bool SendAuth(const wxString&, const wxString&, bool, bool) override
    {
        // Counted so tests can check that a shut command never reached a login.
        ++requests;
        return true;
    }
    void EndLoginWait() override {}
    // Stays -1 until AcceptLogin stores 0 just before ticking the pop-up.
    int LoginResult() const override { return result; }
    void SetLoginResult(int value) override { result = value; }
    // One share, "music,rw", is the share list the login answer carries.
    wxArrayString ShareList() const override { return wxArrayString(1, "music,rw"); }

    int requests = 0;
    int result = -1;
};

// Records what the main window asks of the uploader's windows.
class RecordingUploaderWindows : public UploaderWindows {
public:
    void ShowWindows() override { calls.push_back("show"); }
    void HideWindows() override { calls.push_back("hide"); }
    void HideDropWindow() override { calls.push_back("hide drop"); }

    // Tests compare the whole sequence, so order and repeats both matter.
    std::vector<std::string> calls;
};

class MainDlgToolsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        // Every device in these tests points at this server, so the tests cannot run without it.
        ASSERT_TRUE(server.IsRunning());
        // Network-drive records are kept in a file under the temporary home.
        drives = std::make_unique<RecordingNetworkDrives>(home + "/NetDrives.conf");

        dlg = new Lodestar_MainDlg(*controller);
        seeker = new Lodestar_SeekerDlg(dlg, *controller);
        dlg->SetSeeker(seeker);
        // Changes made through the settings port refresh the main window through UpdateInfo.
        settingsPort = std::make_unique<ControllerSettingsPort>(*controller, [this] { dlg->UpdateInfo(); });
        // The settings dialog and the tools share one login port, so AcceptLogin serves either.
        configDlg = new Lodestar_ConfigDlg(dlg, *settingsPort, PopLoginAsker(loginPort, dlg));
        // The web server of the device is the test's, on loopback.
        tools = std::make_unique<LodestarMainTools>(
            *config, [](const NAS&) { return wxString("127.0.0.1"); }, PopLoginAsker(loginPort, dlg),
            [this](const wxString& message) { notices.push_back(message); });
        // The window's button and menu handlers reach the tools, the settings dialog and config
        // through this call.
        dlg->SetTools(tools.get(), configDlg, config.get());
    }

    void TearDown() override
    {
        // The window was given tools.get() and the settings dialog, and that dialog refers to
        // settingsPort. The window is therefore deleted before the objects it points into.
        delete dlg;
        tools.reset();
        settingsPort.reset();
        drives.reset();
        WindowTest::TearDown();
    }

    // A healthy device with disks, a volume and every package.
    NAS& Device(const char* model, const char* devId, const char* revision, bool admin = true)
    {
        // Unlike the window test's helper, this one installs every package and calls UpdateInfo
        // itself, so every tool is laid out. The web port is the test server's.
        NAS& device = controller->currentRecord;
        device.hostName = "alpha";
        device.ip1 = "127.0.0.1";
        device.SetActiveIP("127.0.0.1");
        device.SetWebGUIPort(std::to_string(server.Port()));
        device.SetModID(model);
        device.SetDevID(devId);
        device.SetRevision(revision);
        device.hdAmount = 2;
        device.SetRAIDType("RAID 1");
        device.status = NAS_ONLINE;
        device.isAdmin = admin;
        device.SetPkgInstalled({"eMule", "pyLoad", "SMART", "WordPress", "gallery"});
        dlg->UpdateInfo();
        return device;
    }

    // The next modal dialog is the login pop-up; it is filled with the
    // server's login and accepted.
    void AcceptLogin()
    {
        // Queues the answer for the next modal dialog and asserts it is the login pop-up, so an
        // unexpected dialog fails by title. After pressing OK, it stores result 0 and calls Tick
        // by hand, so the pop-up reads an accepted login.
        answerer.Then([this](wxDialog& d) {
            auto* login = dynamic_cast<Login*>(&d);
            ASSERT_NE(login, nullptr) << "expected the login pop-up, got " << d.GetTitle();
            dynamic_cast<wxTextCtrl*>(login->FindWindow(Login::UserFieldId))->ChangeValue(HttpTestServer::LoginUser);
            dynamic_cast<wxTextCtrl*>(login->FindWindow(Login::PasswordFieldId))
                ->ChangeValue(wxString::FromUTF8(HttpTestServer::LoginPassword));
            Send(*login, wxEVT_BUTTON, Login::OkButtonId);
            loginPort.result = 0;
            login->Tick();
        });
    }

    // Targets the child control with that id when one exists, otherwise the window itself.
    // ProcessWindowEvent dispatches at once, so the handler's effects are visible when Click or
    // Choose returns.
    static void Send(wxWindow& window, wxEventType type, int id)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(window.FindWindow(id) ? window.FindWindow(id) : &window);
        window.ProcessWindowEvent(event);
    }

    void Click(int id) { Send(*dlg, wxEVT_BUTTON, id); }
    void Choose(int id) { Send(*dlg, wxEVT_MENU, id); }

    // Builds the URL the browser must receive: the device's setCookie command carrying the
    // server's login token as an authtok cookie and the page to go to, each URL-encoded.
    std::string CookieURL(const wxString& location) const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/cmd,/zpa3sg7h8/register_main/setCookie?cookie=" +
               URLEncode(wxString("authtok=") + HttpTestServer::LoginToken + ";path=/").utf8_string() +
               "&location=" + URLEncode(location).utf8_string();
    }

    HttpTestServer server;
    RecordingLauncher launcher;
    ModalAnswerer answerer;
    AcceptingLoginPort loginPort;
    TempHome tempHome;
    const std::string home = tempHome.Path().utf8_string();
    std::unique_ptr<RecordingNetworkDrives> drives;
    std::unique_ptr<ControllerSettingsPort> settingsPort;
    std::unique_ptr<LodestarMainTools> tools;
    std::vector<wxString> notices;
    Lodestar_MainDlg* dlg = nullptr;
    Lodestar_SeekerDlg* seeker = nullptr;
    Lodestar_ConfigDlg* configDlg = nullptr;
};

// One web command. Model, device id and revision pick the page; admin sets isAdmin; menu tells
// whether id is a menu entry or a button.
struct WebCase {
    const char* name;
    const char* model;
    const char* devId;
    const char* revision;
    bool admin;
    int id;
    bool menu;
    // The page the browser is sent to after the login; null when the
    // command is not there for this model and nothing may happen.
    const char* location;
    // The path the login request must carry on the server.
    const char* loginPath;
};

// The newer login path for KVB-2.1 at revision 38261; the cases give older revisions OldLogin.
const char* const NewKVBLogin = "/r38261,/adv,/cgi-bin/weblogin.cgi";
const char* const OldLogin = "/corvid/cgi-bin/weblogin.cgi";

// Revisions 38261 of KVB-2.1, 38358 of KVD-1.0 and 37457 of XY-3 get paths prefixed with /r and
// the revision, with the login under ,/adv,. 38260, 38357, 37456 and the lower revisions get the
// old /corvid or bare paths. On Avocet41, a non-administrator's desktop goes to /playzone instead
// of /desktop.
const WebCase WebCases[] = {
    {"classic desktop, new", "Avocet23", "KVB-2.1", "38261", true, Ids::ID_Desktop, false, "/r38261,/playzone,/",
     NewKVBLogin},
    {"classic desktop, old", "Avocet23", "KVB-2.1", "38260", true, Ids::ID_Desktop, false, "/playzone,/", OldLogin},
    {"classic eMule, new", "Avocet22", "KVB-2.1", "38261", true, Ids::ID_EMule, false,
     "/r38261,/adv,/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server", NewKVBLogin},
    {"classic eMule, old", "Avocet22", "KVB-2.1", "38260", true, Ids::ID_EMule, false,
     "/corvid/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server", OldLogin},
    {"classic pyLoad, new", "Avocet23", "KVB-2.1", "38261", true, Ids::ID_PyLoad, false,
     "/r38261,/adv,/admin/index.html?pkg=pyLoad/pyLoad.html&title=Applications:pyLoad", NewKVBLogin},
    {"classic P2P, old", "Avocet23", "KVD-1.0", "38357", true, Ids::ID_P2PDownload, false,
     "/corvid/admin/index.html?dest=dservice", OldLogin},
    {"classic P2P, new", "Avocet23", "KVD-1.0", "38358", true, Ids::ID_P2PDownload, false,
     "/r38358,/adv,/admin/index.html?dest=dservice", "/r38358,/adv,/cgi-bin/weblogin.cgi"},
    {"classic SMART, old", "Petrel", "KVB-2.1", "100", true, Ids::ID_Smart, false,
     "/corvid/admin/index.html?pkg=SMART/storage_smart.html&title=Applications:Storage:S.M.A.R.T", OldLogin},
    {"classic Dropbox, new", "Avocet23", "XY-3", "37457", true, Ids::ID_Dropbox, false,
     "/r37457,/adv,/admin/index.html?dest=dropbox", "/r37457,/adv,/cgi-bin/weblogin.cgi"},
    {"classic WordPress, old", "Avocet23", "KVB-2.1", "1", true, Ids::ID_WordPress, false, "/pkg/WordPress/",
     OldLogin},
    {"classic Gallery, new", "Avocet23", "KVB-2.1", "38261", true, Ids::ID_Gallery, false, "/pkg/gallery/",
     NewKVBLogin},
    {"classic administration, new", "Avocet23", "KVB-2.1", "38261", true, Ids::ID_MenuAdministration, true,
     "/r38261,/adv,/admin/index.html", NewKVBLogin},
    {"classic administration, old", "Avocet22", "KVB-2.1", "38260", true, Ids::ID_MenuAdministration, true,
     "/corvid/admin/index.html", OldLogin},
    {"other desktop, new", "Avocet41", "XY-3", "37457", true, Ids::ID_Desktop, false, "/r37457,/desktop,/index.html",
     "/r37457,/adv,/cgi-bin/weblogin.cgi"},
    {"other desktop, new, not administrator", "Avocet41", "XY-3", "37457", false, Ids::ID_Desktop, false,
     "/r37457,/playzone,/", "/r37457,/adv,/cgi-bin/weblogin.cgi"},
    {"other desktop, old", "Avocet41", "XY-3", "37456", true, Ids::ID_Desktop, false, "/playzone,/", OldLogin},
    {"other desktop, coded line", "Avocet41", "KVB-2.1", "38261", false, Ids::ID_Desktop, false,
     "/r38261,/playzone,/", NewKVBLogin},
    // Package tools and the administration entry are the classic models'.
    {"other eMule", "Avocet41", "KVB-2.1", "38261", true, Ids::ID_EMule, false, nullptr, nullptr},
    {"other administration", "Avocet41", "XY-3", "37457", true, Ids::ID_MenuAdministration, true, nullptr, nullptr},
};

TEST_F(MainDlgToolsTest, WebToolsOpenTheirPageAfterTheWebLogin)
{
    for (const WebCase& c : WebCases) {
        // SCOPED_TRACE puts the case name on every failure inside the loop.
        SCOPED_TRACE(c.name);
        Device(c.model, c.devId, c.revision, c.admin);
        launcher.urls.clear();
        // These counts let each case check for exactly one new login request and, when nothing may
        // happen, for no new dialog.
        const size_t requestsBefore = server.Requests().size();
        const size_t dialogsBefore = answerer.Titles().size();
        if (c.location)
            AcceptLogin();
        c.menu ? Choose(c.id) : Click(c.id);

        if (!c.location) {
            EXPECT_TRUE(launcher.urls.empty());
            EXPECT_EQ(answerer.Titles().size(), dialogsBefore);
            continue;
        }
        // The browser goes through setCookie with the token, not straight to the page.
        EXPECT_EQ(launcher.urls, std::vector<std::string>{CookieURL(c.location)});
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), requestsBefore + 1);
        // The server records each request as text; the login path is found as the value of its
        // "path" field.
        EXPECT_NE(requests.back().find(std::string("\"path\": \"") + c.loginPath + "\""), std::string::npos)
            << requests.back();
    }
    // The web login's user name is saved under /Web/Username.
    EXPECT_EQ(config->Read("/Web/Username", wxString()), HttpTestServer::LoginUser);
}

TEST_F(MainDlgToolsTest, WizardButtonOpensTheDesktopLoginOnlyOnOtherModels)
{
    // The classic model's wizard starts with its modal Welcome page.
    answerer.Then(ModalAnswerer::EndWith(0));
    // Disks without a volume bring the wizard button.
    for (const char* model : {"Avocet41", "Avocet23"}) {
        // RAID type NONE leaves the disks without a volume, which shows the wizard button.
        NAS& device = Device(model, "XY-3", "37457");
        device.SetRAIDType("NONE");
        dlg->UpdateInfo();
        ASSERT_TRUE(dlg->GetWizardButton()->IsShown());
        // Avocet41 opens the desktop login page in the browser with no login pop-up. Avocet23
        // opens the modal wizard, answered by the single EndWith(0) queued above.
        Click(Ids::ID_RunWizard);
    }
    EXPECT_EQ(launcher.urls, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(server.Port()) +
                                                      "/r37457,/desktop,/login.html"});
    EXPECT_EQ(answerer.Titles(), std::vector<wxString>{"Initialized Wizard"});
    EXPECT_EQ(loginPort.requests, 0);
}

TEST_F(MainDlgToolsTest, WizardMenuEntryStartsTheWizardOnAClassicModel)
{
    answerer.Then(ModalAnswerer::EndWith(0));
    NAS& device = Device("Avocet23", "XY-3", "37457");
    device.SetRAIDType("NONE");
    dlg->UpdateInfo();
    // The menu entry opens the same wizard, after which the window has wizard pages.
    Choose(Ids::ID_MenuWizard);
    EXPECT_EQ(answerer.Titles(), std::vector<wxString>{"Initialized Wizard"});
    EXPECT_TRUE(dlg->HasWizardPages());
}

TEST_F(MainDlgToolsTest, HelpOpensTheModelsPagesAndTheMarkerAddsTheBuildTime)
{
    Device("Avocet23", "KVB-2.1", "38261");
    // A classic model gets the /hlp pages and Avocet41 the /hlpNew ones, neither with a dialog.
    Click(Ids::ID_Help);
    Device("Avocet41", "KVB-2.1", "38261");
    Click(Ids::ID_Help);
    ASSERT_EQ(launcher.urls.size(), 2u);
    EXPECT_NE(launcher.urls[0].find("/hlp/index.html"), std::string::npos) << launcher.urls[0];
    EXPECT_NE(launcher.urls[1].find("/hlpNew/index.html"), std::string::npos) << launcher.urls[1];
    EXPECT_TRUE(answerer.Titles().empty());

    // Creates the marker file under the temporary home through the shell; the assertion fails if
    // the command does not succeed.
    ASSERT_EQ(std::system(("mkdir -p '" + home + "/Lodestar' && touch '" + home + "/Lodestar/SHOW_LODESTAR_BUILD_TIME'")
                              .c_str()),
              0);
    wxString shown;
    answerer.Then([&shown](wxDialog& d) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(&d);
        ASSERT_NE(box, nullptr);
        shown = box->GetMessage();
        d.EndModal(wxID_OK);
    });
    // The generic message box announces itself twice to the modal hooks.
    answerer.Then([](wxDialog&) {});
    // With the marker present, Help still opens the browser and also shows a message box whose
    // text is BuildTimeText().
    Click(Ids::ID_Help);
    EXPECT_EQ(launcher.urls.size(), 3u);
    EXPECT_EQ(shown, LodestarMainTools::BuildTimeText());
}

TEST_F(MainDlgToolsTest, SkyvaultOpensThePortalOnCloudModelsOnly)
{
    // Avocet22 is not a cloud model, so three clicks give two portal URLs.
    for (const char* model : {"Avocet23", "Avocet41", "Avocet22"}) {
        Device(model, "KVB-2.1", "38261");
        Click(Ids::ID_Skyvault);
    }
    EXPECT_EQ(launcher.urls, std::vector<std::string>(2, tools->SkyvaultURL().utf8_string()));
    EXPECT_TRUE(answerer.Titles().empty());
}

TEST_F(MainDlgToolsTest, SharedFolderOpensTheDevicesSharesAfterTheDriveLogin)
{
    for (const char* model : {"Avocet23", "Avocet41"}) {
        Device(model, "KVB-2.1", "38261");
        AcceptLogin();
        Click(Ids::ID_SharedFolder);
    }
    // The shares go to the file manager as folders, using the path ShareURL builds from the host,
    // and no browser URL is opened.
    EXPECT_EQ(launcher.folders, std::vector<std::string>(2, ShareURL("\\\\127.0.0.1").utf8_string()));
    EXPECT_TRUE(launcher.urls.empty());
    // The drive login's user name is saved under /Mount/Username.
    EXPECT_EQ(config->Read("/Mount/Username", wxString()), HttpTestServer::LoginUser);
}

TEST_F(MainDlgToolsTest, NetworkDriveShowsTheMappingDialogAfterTheDriveLogin)
{
    for (const char* model : {"Avocet23", "Avocet41"}) {
        SCOPED_TRACE(model);
        NAS& device = Device(model, "KVB-2.1", "38261");
        // The login answer brings the shares.
        device.AddShare("music,rw");
        AcceptLogin();
        wxString host;
        answerer.Then([&host](wxDialog& d) {
            auto* mapDlg = dynamic_cast<LodestarMapNetDriveDlg*>(&d);
            ASSERT_NE(mapDlg, nullptr) << d.GetTitle();
            // Records the host the mapping dialog was given.
            host = mapDlg->Host();
            d.EndModal(0);
        });
        Click(Ids::ID_NetworkDrive);
        EXPECT_EQ(host, "127.0.0.1");
    }
    // Each of the two models shows a login pop-up and a mapping dialog, four dialogs in all.
    EXPECT_EQ(answerer.Titles().size(), 4u);
    EXPECT_EQ(config->Read("/Mount/Username", wxString()), HttpTestServer::LoginUser);

    // A cancelled login shows no dialog.
    answerer.Then([](wxDialog& d) { d.EndModal(1); });
    // Closing the login with 1 cancels it, so only the pop-up appears and the count goes from 4 to
    // 5.
    Click(Ids::ID_NetworkDrive);
    EXPECT_EQ(answerer.Titles().size(), 5u);
}

TEST_F(MainDlgToolsTest, UploaderToolShowsTheUploaderAfterItsLoginAndTheSeekerHidesIt)
{
    RecordingUploaderWindows uploader;
    // The uploader lives on this test's stack, so the test detaches it at its end, before the
    // fixture deletes the window.
    dlg->SetUploader(&uploader);
    NAS& device = Device("Avocet23", "KVB-2.1", "38261");
    device.ftpPort = 2121;
    // A cancelled login shows no uploader window and stores no user name.
    answerer.Then([](wxDialog& d) { d.EndModal(1); });
    Click(Ids::ID_Ferry);
    EXPECT_TRUE(uploader.calls.empty());
    EXPECT_FALSE(config->HasEntry("/Ferry/Username"));

    AcceptLogin();
    Click(Ids::ID_Ferry);
    EXPECT_EQ(uploader.calls, std::vector<std::string>{"show"});
    EXPECT_EQ(config->Read("/Ferry/Username", wxString()), HttpTestServer::LoginUser);
    // An accepted login saves the user name and the device's ftpPort under /Ferry.
    EXPECT_EQ(config->ReadLong("/Ferry/Port", 0), 2121);

    // A device without disks takes no uploads: its drop window goes.
    device.hdAmount = 0;
    dlg->UpdateInfo();
    // Losing the disks hides only the drop window.
    EXPECT_EQ(uploader.calls, (std::vector<std::string>{"show", "hide drop"}));

    Click(Ids::ID_Seeker);
    // Opening the seeker hides all the uploader's windows.
    EXPECT_EQ(uploader.calls.back(), "hide");
    dlg->SetUploader(nullptr);
}

TEST_F(MainDlgToolsTest, SettingsEntryShowsTheSettingsOfTheCurrentDevice)
{
    for (const char* model : {"Avocet23", "Avocet41"}) {
        SCOPED_TRACE(model);
        NAS& device = Device(model, "KVB-2.1", "38261");
        device.hostName = wxString("box-") + model;
        dlg->UpdateInfo();
        // editDevice holds an old name; choosing Settings must copy the current record over it.
        controller->editDevice->hostName = "stale";
        wxString shownName;
        answerer.Then([&shownName](wxDialog& d) {
            ASSERT_NE(dynamic_cast<Lodestar_ConfigDlg*>(&d), nullptr) << d.GetTitle();
            shownName = dynamic_cast<wxTextCtrl*>(d.FindWindow(Lodestar_ConfigDlg::ServerNameId))->GetValue();
            d.EndModal(1);
        });
        Choose(Ids::ID_MenuSettings);
        EXPECT_EQ(shownName, device.hostName);
        EXPECT_EQ(controller->editDevice->hostName, device.hostName);
    }
}

TEST_F(MainDlgToolsTest, CommandsShutByStatusOrDiskStateDoNothing)
{
    const struct {
        const char* name;
        int status;
        int disks;
        const char* raid;
        int id;
        bool menu;
    } cases[] = {
        {"device down: eMule", NAS_DOWN, 2, "RAID 1", Ids::ID_EMule, false},
        {"device down: settings", NAS_DOWN, 2, "RAID 1", Ids::ID_MenuSettings, true},
        {"device down: wizard", NAS_DOWN, 2, "NONE", Ids::ID_MenuWizard, true},
        {"device down: administration", NAS_DOWN, 2, "RAID 1", Ids::ID_MenuAdministration, true},
        {"configuring: administration", NAS_CONFIGURING, 2, "RAID 1", Ids::ID_MenuAdministration, true},
        {"configuring: gallery", NAS_CONFIGURING, 2, "RAID 1", Ids::ID_Gallery, false},
        {"no disks: network drive", NAS_ONLINE, 0, "RAID 1", Ids::ID_NetworkDrive, false},
        {"no disks: desktop", NAS_ONLINE, 0, "RAID 1", Ids::ID_Desktop, false},
        {"no disks: skyvault", NAS_ONLINE, 0, "RAID 1", Ids::ID_Skyvault, false},
        {"no volume: shared folder", NAS_ONLINE, 2, "NONE", Ids::ID_SharedFolder, false},
    };
    // Each case changes status, disks or RAID type after Device() and refreshes the window. The
    // checks after the loop cover all cases at once: no dialog, URL, folder or login attempt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NAS& device = Device("Avocet23", "KVB-2.1", "38261");
        device.status = static_cast<uint8_t>(c.status);
        device.hdAmount = c.disks;
        device.SetRAIDType(c.raid);
        dlg->UpdateInfo();
        c.menu ? Choose(c.id) : Click(c.id);
    }
    EXPECT_TRUE(answerer.Titles().empty());
    EXPECT_TRUE(launcher.urls.empty());
    EXPECT_TRUE(launcher.folders.empty());
    EXPECT_EQ(loginPort.requests, 0);

    // While the device configures, the drive tools stay open.
    NAS& device = Device("Avocet23", "KVB-2.1", "38261");
    // A configuring device still keeps the drive tools enabled, so the shared folder opens after
    // the login.
    device.status = NAS_CONFIGURING;
    dlg->UpdateInfo();
    AcceptLogin();
    Click(Ids::ID_SharedFolder);
    EXPECT_EQ(launcher.folders.size(), 1u);
}

} // namespace
