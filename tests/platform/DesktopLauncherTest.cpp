/*
 * Tests for DesktopLauncher, which opens addresses and folders with outside programs. The
 * FakeBrowser fixture installs a shell script as BROWSER that records each argument it receives on
 * its own line. A test can therefore compare the exact argument vector and see that no shell
 * expanded the address. Other tests exercise the static checks IsOpenableURL and IsOpenableFolder
 * and how BrowserCommand reads BROWSER. They also cover reporting a failed opener through
 * Launcher's failure handler, with the query cut off, and the case where no opener can be found.
 */
#include "platform/DesktopLauncher.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A fake browser: a script that writes each argument it got on a line of its
// own, so a test sees exactly the vector the launcher passed.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = dir.Path() + "/browser";
        output = dir.Path() + "/args";
        // The script writes to a .part file and renames it, so WaitForArgs only ever sees the
        // finished file.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << output
                              << ".part\nmv " << output << ".part " << output << "\n";
        // Without the execute bit the launcher could not run the script.
        chmod(script.c_str(), 0700);
        // BROWSER is process-wide, so its old value is kept for TearDown to restore.
        const char* old = getenv("BROWSER");
        hadBrowser = old != nullptr;
        if (old)
            oldBrowser = old;
        setenv("BROWSER", script.c_str(), 1);
    }

    void TearDown() override
    {
        if (hadBrowser)
            setenv("BROWSER", oldBrowser.c_str(), 1);
        else
            unsetenv("BROWSER");
    }

    // The browser runs after OpenURL returns, so this polls up to 100 times 50 ms, about 5 s. The
    // text on timeout makes a failed comparison say why.
    std::string WaitForArgs()
    {
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(output);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "(browser never ran)";
    }

    TempDir dir{"launcher-test"};
    std::string script, output, oldBrowser;
    bool hadBrowser = false;
};

TEST_F(FakeBrowser, GetsTheAddressAsOneArgumentThatNoShellReads)
{
    const wxString url = "http://10.0.0.5/x?a=$(touch pwned)&b=`id`;c='d' e";
    // The space alone is expected to make the launcher refuse this address.
    EXPECT_FALSE(DesktopLauncher().OpenURL(url)) << "an address with a space is refused";

    const wxString tricky = "http://10.0.0.5/x?a=$(touch%20pwned)&b=`id`;c='d'|e";
    ASSERT_TRUE(DesktopLauncher().OpenURL(tricky));
    // Exactly one line, equal to the address, proves it arrived as a single argument.
    EXPECT_EQ(WaitForArgs(), tricky.utf8_string() + "\n");
    // No pwned file in the temporary folder or in the working folder shows that the $(...) and
    // backticks were never run by a shell.
    EXPECT_NE(access((dir.Path() + "/pwned").c_str(), F_OK), 0);
    EXPECT_NE(access("pwned", F_OK), 0);
}

TEST_F(FakeBrowser, BrowserVariableIsAProgramNameNotACommandLine)
{
    // Extra words after the program must not reach the argument vector.
    setenv("BROWSER", (script + " --evil").c_str(), 1);
    const auto argv = DesktopLauncher::BrowserCommand("http://10.0.0.5/");
    for (const std::string& arg : argv)
        EXPECT_EQ(arg.find("--evil"), std::string::npos);

    // From a colon-separated list only the first entry is expected to be used, followed by the
    // address.
    setenv("BROWSER", (script + ":firefox").c_str(), 1);
    EXPECT_EQ(DesktopLauncher::BrowserCommand("http://10.0.0.5/"),
              (std::vector<std::string>{script, "http://10.0.0.5/"}));
}

// The scheme is matched without regard to case. Refused are an empty host, a leading dash that
// could read as an option, schemes other than http, https and file, a newline, a space and the
// empty string.
TEST(DesktopLauncher, RefusesWhatAnOpenerCouldMisread)
{
    struct Case {
        const char* url;
        bool openable;
    } const cases[] = {
        {"http://10.0.0.5/", true},
        {"HTTPS://10.0.0.5:8443/r1,/adv,/admin/index.html", true},
        {"file:///opt/lodestar/hlp/index.html", true},
        {"http://", false},
        {"-http://10.0.0.5/", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"smb://10.0.0.5/", false},
        {"http://10.0.0.5/\n--x", false},
        {"http://10.0.0.5/a b", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopLauncher::IsOpenableURL(c.url), c.openable) << c.url;
}

// Folders are accepted as an smb address or an absolute path, even one with spaces. A leading
// dash, a relative path, an http address and a tab are refused.
TEST(DesktopLauncher, OpensFoldersByAbsolutePathOrShareAddress)
{
    EXPECT_TRUE(DesktopLauncher::IsOpenableFolder("smb://10.0.0.5/"));
    EXPECT_TRUE(DesktopLauncher::IsOpenableFolder("/home/user/My Files"));
    EXPECT_FALSE(DesktopLauncher::IsOpenableFolder("-R"));
    EXPECT_FALSE(DesktopLauncher::IsOpenableFolder("relative/path"));
    EXPECT_FALSE(DesktopLauncher::IsOpenableFolder("http://10.0.0.5/"));
    EXPECT_FALSE(DesktopLauncher::IsOpenableFolder("/tmp/a\tb"));
}

// An opener that finds nothing to open the address with ends in failure some
// time after it started; the failure reaches the handler, named without the
// query (where a web login's cookie travels). One that succeeds is quiet.
TEST_F(FakeBrowser, AnOpenerThatFailsIsReportedWithoutTheQuery)
{
    struct Case {
        int exitCode;
        bool reported;
    };
    // 127 is the shell's exit code for a command it cannot find; exit 0 must stay unreported.
    const Case cases[] = {{3, true}, {127, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // Truncating the existing script keeps its execute mode; only the exit code changes per
        // case.
        std::ofstream(script) << "#!/bin/sh\nexit " << c.exitCode << "\n";
        std::atomic<int> reports{0};
        std::mutex lock;
        wxString shown;
        // The handler may run on another thread, so shown is guarded by the mutex and the count is
        // atomic.
        Launcher::SetFailureHandler([&](Launcher::Target target, const wxString& what) {
            EXPECT_EQ(target, Launcher::Target::Browser);
            std::lock_guard<std::mutex> hold(lock);
            shown = what;
            ++reports;
        });
        ASSERT_TRUE(DesktopLauncher().OpenURL("http://10.0.0.5/cmd,/setCookie?cookie=authtok%3Dsecret"));
        // This waits up to 2 s for a report. For a case that must stay quiet, it waits a further
        // 200 ms so a late report would still be counted.
        for (int i = 0; i < 100 && reports == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!c.reported)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(reports, c.reported ? 1 : 0);
        std::lock_guard<std::mutex> hold(lock);
        if (c.reported) {
            // The expected text is the address cut at '?', so the cookie in the query is never
            // shown.
            EXPECT_EQ(shown, "http://10.0.0.5/cmd,/setCookie");
        }
        // The lambda captures locals that end with this iteration, so it must not stay installed.
        Launcher::SetFailureHandler(nullptr);
    }
}

TEST(DesktopLauncher, WithoutAnOpenerNothingIsStarted)
{
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // With PATH naming no real folder and BROWSER unset, no opener can be found.
    setenv("PATH", "/nonexistent", 1);
    unsetenv("BROWSER");
    EXPECT_TRUE(DesktopLauncher::BrowserCommand("http://10.0.0.5/").empty());
    // The expected result is false: no program is started.
    EXPECT_FALSE(DesktopLauncher().OpenFolder("smb://10.0.0.5/"));
    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
