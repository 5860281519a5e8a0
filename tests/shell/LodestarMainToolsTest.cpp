/*
 * Checks the tools that log in to a device's web pages, open its shared folder and network drives,
 * fill in the Ferry login, and open help and the portal. The fixture builds a device that points
 * at the local test server, with a settings store under a temporary home. Tools makes a tools
 * object whose reachability check returns reachable, whose login prompt records each prompt and
 * answers with fixed values, and whose notice function collects messages. Launches go to a
 * recording launcher and drive calls to a recording drive helper, so the tests check what would
 * have been opened, sent and stored.
 */
#include "shell/LodestarMainTools.h"

#include "HttpTestServer.h"
#include "LogCapture.h"
#include "RecordingLauncher.h"
#include "RecordingNetworkDrives.h"
#include "discovery/NAS.h"
#include "discovery/URLEncode.h"
#include "shell/LanguageFlags.h"
#include "shell/LodestarConfig.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>

namespace {

class MainToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The web port is the test server's port, so web logins reach it; the revision goes into
        // the page paths, as in /r38261 below.
        ASSERT_TRUE(server.IsRunning());
        config = std::make_unique<LodestarConfig>(wxString(dir + "/Lodestar.conf"));
        device.ip1 = "127.0.0.1";
        device.SetActiveIP("127.0.0.1");
        device.SetWebGUIPort(std::to_string(server.Port()));
        device.SetDevID("KVB-2.1");
        device.SetRevision("38261");
        device.hostName = "nas";
    }
    // Tools whose login pop-up is answered by the test: it records what it
    // was asked and answers with the given user, password and acceptance.
    LodestarMainTools Tools(const wxString& user, const wxString& password, bool accept = true)
    {
        return LodestarMainTools(
            *config, [this](const NAS&) { return reachable; },
            [=, this](LoginPrompt& prompt) {
                prompts.push_back(prompt);
                prompt.user = user;
                prompt.password = password;
                prompt.remember = true;
                return accept;
            },
            [this](const wxString& message) { notices.push_back(message); });
    }

    // The root address of the test server's web port, which the browser gets when no token comes
    // back.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server.Port()) + "/"; }

    HttpTestServer server;
    RecordingLauncher launcher;
    // home is declared before dir and config, so its path exists when dir is built from it.
    TempHome home;
    const std::string dir = home.Path().utf8_string();
    std::unique_ptr<LodestarConfig> config;
    NAS device;
    wxString reachable = "127.0.0.1";
    std::vector<LoginPrompt> prompts;
    std::vector<wxString> notices;
};

TEST_F(MainToolsTest, WebLoginOpensTheCookieAddressAndStoresTheCredentials)
{
    LogCapture log;
    // The test server's own login user and password are used, so the login succeeds and gives its
    // token.
    Tools(HttpTestServer::LoginUser, wxString::FromUTF8(HttpTestServer::LoginPassword))
        .ConnectPage(device, "/pkg/gallery/", "");

    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].flags, 0x111);
    EXPECT_EQ(prompts[0].shareRequest, 1);
    EXPECT_EQ(prompts[0].ftpRequest, 1);
    EXPECT_FALSE(prompts[0].offersGuest);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The login goes to a path built from the revision, and the body puts the lease and reauth
    // times before the form-encoded user and password.
    EXPECT_NE(requests[0].find("\"path\": \"/r38261,/adv,/cgi-bin/weblogin.cgi\""), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\"body\": \"lease_time=20160&reauth_time=20160&username=admin"
                               "&password=p%26ss%3D+%2Bw%25rd\""),
              std::string::npos)
        << requests[0];

    EXPECT_EQ(device.GetAuthToken(), HttpTestServer::LoginToken);
    ASSERT_EQ(launcher.urls.size(), 1u);
    // The browser gets the device's setCookie page with the cookie and the wanted page as
    // URL-encoded parameters, so the token travels in the address handed to the launcher.
    EXPECT_EQ(launcher.urls[0], Base() + "cmd,/zpa3sg7h8/register_main/setCookie?cookie=" +
                                    URLEncode(wxString("authtok=") + HttpTestServer::LoginToken + ";path=/").utf8_string() +
                                    "&location=%2Fpkg%2Fgallery%2F");

    // A new store on the same file reads the saved values, so the credentials reached the file,
    // not just memory.
    LodestarConfig reread(wxString(dir + "/Lodestar.conf"));
    EXPECT_EQ(reread.Read("/Web/Username", ""), "admin");
    EXPECT_EQ(reread.ReadPassword("/Web/Password"), wxString::FromUTF8(HttpTestServer::LoginPassword));
    EXPECT_TRUE(reread.ReadBool("/Web/RememberMe", false));

    // The log shows the address with a masked part, and neither the token nor the password
    // appears, plain or encoded.
    EXPECT_TRUE(log.AnyContains("url=("));
    EXPECT_FALSE(log.AnyContains(HttpTestServer::LoginToken));
    EXPECT_FALSE(log.AnyContains(URLEncode(HttpTestServer::LoginToken).utf8_string()));
    EXPECT_FALSE(log.AnyContains("p&ss"));
    EXPECT_FALSE(log.AnyContains("p%26ss"));
}

TEST_F(MainToolsTest, WithoutATokenTheBrowserOpensTheRootAndTheCredentialsAreStillStored)
{
    LogCapture log;
    // A wrong password gives no token: the root page opens instead, the empty token is logged, and
    // the credentials are still kept.
    Tools("admin", "wrong").ConnectPage(device, "/pkg/gallery/", "");
    EXPECT_EQ(device.GetAuthToken(), "");
    EXPECT_EQ(launcher.urls, std::vector<std::string>{Base()});
    EXPECT_TRUE(log.AnyContains("authtok is empty."));
    EXPECT_EQ(config->Read("/Web/Username", ""), "admin");
}

TEST_F(MainToolsTest, AnUnreachableWebServerGivesTheRootPage)
{
    // Nothing listens on that port, so no token comes back and the root of that port opens.
    device.SetWebGUIPort(std::to_string(HttpTestServer::ClosedPort()));
    Tools("admin", "x").ConnectPage(device, "/pkg/gallery/", "");
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_EQ(launcher.urls[0], "http://127.0.0.1:" + device.GetWebGUIPort().utf8_string() + "/");
}

TEST_F(MainToolsTest, SecondPageIsForUsersWhoAreNotAdministrators)
{
    device.SetDevID("FW");
    device.SetRevision("40000");
    for (const bool admin : {false, true}) {
        launcher.urls.clear();
        device.isAdmin = admin;
        Tools(HttpTestServer::LoginUser, wxString::FromUTF8(HttpTestServer::LoginPassword))
            .OpenWebTool(&device, WebTool::Desktop, false);
        ASSERT_EQ(launcher.urls.size(), 1u);
        // Non-administrators get the playzone page and administrators the desktop index, both
        // under the revision.
        const std::string location = admin ? "%2Fr40000%2C%2Fdesktop%2C%2Findex.html" : "%2Fr40000%2C%2Fplayzone%2C%2F";
        EXPECT_NE(launcher.urls[0].find("&location=" + location), std::string::npos) << launcher.urls[0];
    }
}

TEST_F(MainToolsTest, CancellingTheLoginStoresAndOpensNothing)
{
    config->Write("/Web/Username", "before");
    // accept is false, so the prompt is cancelled: the stored user stays, nothing opens and no
    // request is sent.
    Tools("after", "pw", false).ConnectPage(device, "/pkg/gallery/", "");
    EXPECT_EQ(config->Read("/Web/Username", ""), "before");
    EXPECT_TRUE(launcher.urls.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MainToolsTest, DeviceValuesThatCannotFormAnAddressStopTheToolBeforeTheLogin)
{
    struct Case {
        const char* activeIP;
        const char* reachable;
        const char* port;
        const char* revision;
    } const cases[] = {
        {"127.0.0.1", "127.0.0.1", "80/../x", "38261"},
        {"127.0.0.1", "127.0.0.1", "70000", "38261"},
        {"127.0.0.1", "127.0.0.1", "8080", "38261/../../x"},
        {"evil.example", "127.0.0.1", "8080", "38261"},
        {"127.0.0.1", "127.0.0.1/x", "8080", "38261"},
    };
    // Each case spoils one value: a port holding a path, a port above 65535, a revision holding a
    // path, an active address that is a name, and a reachable address holding a path. Every case
    // must be refused with one notice before any prompt.
    for (const Case& c : cases) {
        device.SetActiveIP(c.activeIP);
        reachable = c.reachable;
        device.SetWebGUIPort(c.port);
        device.SetRevision(c.revision);
        Tools("admin", "pw").OpenWebTool(&device, WebTool::EMule, true);
    }
    EXPECT_EQ(notices.size(), std::size(cases)) << "each refusal is told to the user";
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(launcher.urls.empty());
    EXPECT_TRUE(server.Requests().empty());
}

// A device without an active address (one that no answer has placed yet)
// cannot serve the tools that form its web address: the user is told, and
// no login is asked for.
TEST_F(MainToolsTest, ADeviceWithoutActiveAddressIsToldNotSilentlySkipped)
{
    NAS unplaced;
    // ip1 is set but no active address, so the tools have nothing to form an address from.
    unplaced.ip1 = "127.0.0.1";
    unplaced.SetWebGUIPort("80");
    unplaced.SetDevID("KVB-2.1");
    unplaced.SetRevision("38261");
    auto tools = Tools("admin", "pw");
    tools.OpenWebTool(&unplaced, WebTool::Desktop, false);
    tools.OpenDesktopLogin(&unplaced);
    tools.OpenSharedFolder(&unplaced);
    // Three tools give three notices, each naming the NAS.
    EXPECT_EQ(notices.size(), 3u);
    for (const wxString& notice : notices)
        EXPECT_TRUE(notice.Contains("NAS")) << notice;
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(launcher.urls.empty());
}

// Nothing that opens a page or a folder fails silently: a refused or
// impossible launch reaches the launcher's failure handler with what could
// not be opened, and never with the web login's cookie.
TEST_F(MainToolsTest, WhatCannotBeOpenedIsReported)
{
    using Target = Launcher::Target;
    // The launcher fails every launch, so each tool must pass exactly one failure to the handler.
    launcher.succeed = false;
    std::vector<std::pair<Target, std::string>> failures;
    // The handler is global and captures failures by reference, so it is set back to null below,
    // before failures goes out of scope.
    Launcher::SetFailureHandler([&](Target target, const wxString& shown) {
        failures.emplace_back(target, shown.utf8_string());
    });
    const std::string base = Base();
    struct Case {
        const char* tool;
        std::function<void(LodestarMainTools&)> use;
        Target target;
        std::string shown;
    };
    // The help case has no fixed address, so only its page path is checked.
    const Case cases[] = {
        {"help", [](LodestarMainTools& t) { t.OpenHelp(true); }, Target::Browser, ""},
        {"portal", [](LodestarMainTools& t) { t.OpenSkyvault(); }, Target::Browser, "https://www.skyvault.com/"},
        {"web login", [this](LodestarMainTools& t) { t.ConnectPage(device, "/pkg/gallery/", ""); }, Target::Browser,
         base},
        {"desktop", [this](LodestarMainTools& t) { t.OpenDesktopLogin(&device); }, Target::Browser,
         base + "r38261,/desktop,/login.html"},
        {"shared folder", [this](LodestarMainTools& t) { t.OpenSharedFolder(&device); }, Target::FileManager,
         "smb://127.0.0.1/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        failures.clear();
        auto tools = Tools(HttpTestServer::LoginUser, wxString::FromUTF8(HttpTestServer::LoginPassword));
        c.use(tools);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, c.target);
        if (c.shown.empty())
            EXPECT_NE(failures[0].second.find("/hlp/index.html"), std::string::npos) << failures[0].second;
        else
            EXPECT_EQ(failures[0].second, c.shown);
        // The web login's failure shows the root address, never the setCookie address with the
        // token.
        EXPECT_EQ(failures[0].second.find("authtok"), std::string::npos);
    }
    Launcher::SetFailureHandler(nullptr);
    EXPECT_TRUE(LodestarMainTools::OpenFailureText(Target::Browser, "http://x/").Contains("http://x/"));
    EXPECT_TRUE(LodestarMainTools::OpenFailureText(Target::FileManager, "smb://x/").Contains("smb://x/"));
}

TEST_F(MainToolsTest, WebLoginGivesUpOnASilentServerAtItsTimeout)
{
    constexpr std::chrono::milliseconds limit{150};
    const auto start = std::chrono::steady_clock::now();
    // DoWebAuth gives an empty token both when the server stays silent past the limit and when it
    // answers 404.
    EXPECT_EQ(LodestarMainTools::DoWebAuth("127.0.0.1", server.Port(), "admin", "pw", "/silent", limit), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, limit);
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(LodestarMainTools::DoWebAuth("127.0.0.1", server.Port(), "admin", "pw", "/status/404", limit), "");
}

TEST_F(MainToolsTest, WithoutADeviceToolsDoNothing)
{
    auto tools = Tools("admin", "pw");
    // With a null device each tool returns at once: no prompt, no launch, and LoginForNetworkDrive
    // gives false.
    tools.OpenWebTool(nullptr, WebTool::Gallery, true);
    tools.OpenDesktopLogin(nullptr);
    tools.OpenSharedFolder(nullptr);
    EXPECT_FALSE(tools.LoginForNetworkDrive(nullptr));
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(launcher.urls.empty());
    EXPECT_TRUE(launcher.folders.empty());
}

TEST_F(MainToolsTest, DesktopLoginPageOpensWithoutALogin)
{
    // With port 80, no port appears in the address, and the desktop login page opens without any
    // prompt.
    device.SetWebGUIPort("80");
    Tools("admin", "pw").OpenDesktopLogin(&device);
    EXPECT_EQ(launcher.urls, std::vector<std::string>{"http://127.0.0.1/r38261,/desktop,/login.html"});
    EXPECT_TRUE(prompts.empty());

    // A revision holding a path and a query is refused, so no second address is opened.
    device.SetRevision("1/../../evil?");
    Tools("admin", "pw").OpenDesktopLogin(&device);
    EXPECT_EQ(launcher.urls.size(), 1u);
}

// The page in the program's language where the build made one, else English.
TEST(MainToolsHelp, PageInTheProgramsLanguageWhereThereIsOne)
{
    TempDir pages("help-pages");
    // Classic pages exist in English and German; new pages exist in English only.
    ASSERT_EQ(system(("cd '" + pages.Path() + "' && mkdir hlp hlpNew && touch hlp/index.html hlp/index.de.html " +
                      "hlpNew/index.html").c_str()), 0);
    const wxString previous = wxGetCwd();
    // The expected pages lie under the working folder, so the test moves there and moves back at
    // the end.
    wxSetWorkingDirectory(pages.Path());
    const struct {
        wxLanguage language;
        bool classic;
        const char* page;
    } cases[] = {
        {wxLANGUAGE_GERMAN, true, "/hlp/index.de.html"},
        {wxLANGUAGE_GERMAN, false, "/hlpNew/index.html"},
        {wxLANGUAGE_FRENCH, true, "/hlp/index.html"},
        {wxLANGUAGE_ENGLISH, true, "/hlp/index.html"},
    };
    // German classic finds its own page; German new and French fall back to the English page of
    // their kind.
    for (const auto& c : cases) {
        LanguageFlags::language = c.language;
        EXPECT_EQ(LodestarMainTools::HelpFile(c.classic), wxGetCwd() + c.page) << c.language << " " << c.classic;
    }
    // Clear resets the global language so later tests see the default.
    LanguageFlags::Clear();
    wxSetWorkingDirectory(previous);
}

TEST_F(MainToolsTest, HelpOpensTheModelsPagesAndTheMarkerAsksForTheBuildTime)
{
    auto tools = Tools("admin", "pw");
    // Without the marker file both calls return false, and the classic and new help open from /hlp
    // and /hlpNew as file addresses.
    EXPECT_FALSE(tools.OpenHelp(true));
    EXPECT_FALSE(tools.OpenHelp(false));
    ASSERT_EQ(launcher.urls.size(), 2u);
    EXPECT_EQ(launcher.urls[0].rfind("file://", 0), 0u);
    EXPECT_NE(launcher.urls[0].find("/hlp/index.html"), std::string::npos);
    EXPECT_NE(launcher.urls[1].find("/hlpNew/index.html"), std::string::npos);

    // Creating the marker file under the home makes OpenHelp return true.
    ASSERT_EQ(system(("mkdir -p '" + dir + "/Lodestar' && touch '" + dir + "/Lodestar/SHOW_LODESTAR_BUILD_TIME'").c_str()), 0);
    EXPECT_TRUE(tools.OpenHelp(true));
    EXPECT_TRUE(LodestarMainTools::BuildTimeText().StartsWith("Build time: "));
}

TEST_F(MainToolsTest, SkyvaultOpensThePortalSetting)
{
    auto tools = Tools("admin", "pw");
    // With no portal setting an https default opens; once the setting is written, it is opened as
    // it stands.
    tools.OpenSkyvault();
    config->Write("/Web/CloudPortal", "https://portal.example/");
    tools.OpenSkyvault();
    ASSERT_EQ(launcher.urls.size(), 2u);
    EXPECT_EQ(launcher.urls[0].rfind("https://", 0), 0u);
    EXPECT_EQ(launcher.urls[1], "https://portal.example/");
    EXPECT_TRUE(prompts.empty());
}

class DriveToolsTest : public MainToolsTest {
protected:
    void SetUp() override
    {
        MainToolsTest::SetUp();
        drives = std::make_unique<RecordingNetworkDrives>(dir + "/NetDrives.conf");
        device.SetActiveIP("10.0.0.5");
        config->Write("/Mount/Username", "stored");
        config->WritePassword("/Mount/Password", "storedpw");
        config->Write("/Mount/Guest", true);
    }
    void TearDown() override
    {
        drives.reset();
        MainToolsTest::TearDown();
    }
    std::unique_ptr<RecordingNetworkDrives> drives;
};

TEST_F(DriveToolsTest, SharedFolderRemountsConnectsAndOpensTheSharesWithoutCredentialsInTheAddress)
{
    Tools("bob", "pw&1").OpenSharedFolder(&device);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].flags, 0x1111);
    EXPECT_EQ(prompts[0].shareRequest, 0);
    EXPECT_EQ(prompts[0].ftpRequest, 0);
    EXPECT_TRUE(prompts[0].offersGuest);
    EXPECT_TRUE(prompts[0].guest);
    // The prompt starts with the stored user, password and guest choice, and the test's answer
    // then replaces them.
    EXPECT_EQ(prompts[0].user, "stored");
    EXPECT_EQ(prompts[0].password, "storedpw");

    // Two forced cancels for the device come before the add with the new user and password; the
    // opened address has no credentials in it, and the new ones are stored.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel \\\\10.0.0.5 1 force", "cancel \\\\10.0.0.5 1 force",
                                                       "add - \\\\10.0.0.5 bob pw&1 2"}));
    EXPECT_EQ(launcher.folders, std::vector<std::string>{"smb://10.0.0.5/"});
    EXPECT_EQ(config->Read("/Mount/Username", ""), "bob");
    EXPECT_EQ(config->ReadPassword("/Mount/Password"), "pw&1");
}

TEST_F(DriveToolsTest, NetworkDriveLoginStoresTheMountCredentials)
{
    EXPECT_TRUE(Tools("bob", "pw").LoginForNetworkDrive(&device));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].shareRequest, 1);
    EXPECT_EQ(prompts[0].flags, 0x1111);
    EXPECT_EQ(config->Read("/Mount/Username", ""), "bob");

    // A cancelled prompt stores nothing and makes no drive call.
    EXPECT_FALSE(Tools("eve", "x", false).LoginForNetworkDrive(&device));
    EXPECT_EQ(config->Read("/Mount/Username", ""), "bob");
    EXPECT_TRUE(drives->calls.empty());
}

} // namespace

namespace {

class FerryToolsTest : public MainToolsTest {
protected:
    void SetUp() override
    {
        MainToolsTest::SetUp();
        // The device gets an ftp port so the Ferry login has one to store.
        device.ftpPort = 2121;
    }
};

TEST_F(FerryToolsTest, CredentialsComeFromTheUploaderThenTheDrivesUnlessGuestThenTheWeb)
{
    struct Case {
        bool ferry, mount, guest;
        const char* offered;
    } const cases[] = {
        {true, true, false, "ferry-user"},
        {false, true, false, "mount-user"},
        {false, true, true, "web-user"},
        {false, false, false, "web-user"},
    };
    // The user offered is the Ferry user if stored; else the mount user unless guest is set; else
    // the web user.
    for (const Case& c : cases) {
        // DeleteAll empties the store each round so only this case's keys count.
        config->DeleteAll();
        if (c.ferry)
            config->Write("/Ferry/Username", "ferry-user");
        if (c.mount)
            config->Write("/Mount/Username", "mount-user");
        config->Write("/Mount/Guest", c.guest);
        config->Write("/Web/Username", "web-user");
        prompts.clear();
        EXPECT_TRUE(Tools("u", "p").LoginForFerry(&device));
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].user, c.offered);
        EXPECT_EQ(prompts[0].flags, 0x111);
    }
}

TEST_F(FerryToolsTest, AcceptedLoginStoresTheUploaderKeys)
{
    config->Write("/Ferry/ShareList", "old,rw;");
    EXPECT_TRUE(Tools("bob", "pw").LoginForFerry(&device));
    // The device has no shares yet, so the stored list is kept.
    EXPECT_EQ(config->Read("/Ferry/ShareList", ""), "old,rw;") << "an empty share list leaves the stored one";
    // Each share is stored followed by ';', giving "music,rw;photo,r;".
    device.AddShare("music,rw");
    device.AddShare("photo,r");
    EXPECT_TRUE(Tools("bob", "pw").LoginForFerry(&device));

    LodestarConfig reread(wxString(dir + "/Lodestar.conf"));
    EXPECT_EQ(reread.Read("/Ferry/Username", ""), "bob");
    EXPECT_EQ(reread.ReadPassword("/Ferry/Password"), "pw");
    EXPECT_EQ(reread.Read("/Ferry/MAC", ""), "00:00:00:00:00:00");
    EXPECT_EQ(reread.Read("/Ferry/IP", ""), "127.0.0.1");
    EXPECT_EQ(reread.Read("/Ferry/Port", 0L), 2121);
    EXPECT_EQ(reread.Read("/Ferry/ShareList", ""), "music,rw;photo,r;");

    // A cancelled Ferry login returns false and keeps the stored user.
    EXPECT_FALSE(Tools("eve", "x", false).LoginForFerry(&device));
    EXPECT_EQ(config->Read("/Ferry/Username", ""), "bob");
}

} // namespace
