/*
 * Runs the real application object once for the whole test program, against the simulated devices
 * and inside a temporary home folder. SetUp loads the simulation, points HOME and the XDG folders
 * at that folder, starts the toolkit, lets Prepare write the configuration, installs an event loop
 * and runs OnInit. TearDown undoes these steps in reverse. Tests move time forward only through
 * Pump and PumpUntil.
 */
#include "tests/netns/shell/AppUnderTest.h"

#include "platform/UserPaths.h"
#include "shell/LodestarConfig.h"
#include "tests/shell/GuiTest.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

AppUnderTest* AppUnderTest::instance = nullptr;
LodestarApp* AppUnderTest::app = nullptr;
SimDevices AppUnderTest::sim;

AppUnderTest::AppUnderTest(Prepare prepare) : prepare(std::move(prepare))
{
    instance = this;
}

void AppUnderTest::MakeHome()
{
    home.emplace("lodestar-netns-home");
    const wxString path = wxString::FromUTF8(home->Path());
    // The data folder and the single-instance lock follow these.
    wxSetEnv("HOME", path);
    wxSetEnv("XDG_RUNTIME_DIR", path);
    wxSetEnv("XDG_CONFIG_HOME", path + "/.config");
}

void AppUnderTest::SetUp()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display: the harness passes DISPLAY (scripts/test.sh starts Xvfb)";
    ASSERT_TRUE(sim.Load()) << sim.Error();
    MakeHome();

    app = new LodestarApp;
    wxApp::SetInstance(app);
    // Static storage keeps the argument strings alive for as long as the toolkit runs.
    static char name[] = "lodestar";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit could not start on DISPLAY=" << display;
    GuiAvailability::available = true;
    // The configuration is written after the toolkit is up but before OnInit, so the program finds
    // it at start.
    if (prepare) {
        ASSERT_TRUE(UserPaths::EnsureDataDir());
        LodestarConfig config(UserPaths::ConfigFile());
        prepare(config, sim);
        ASSERT_TRUE(config.Flush());
    }
    loop = std::make_unique<wxGUIEventLoop>();
    wxEventLoopBase::SetActive(loop.get());
    ASSERT_TRUE(app->CallOnInit());
    started = true;
}

void AppUnderTest::TearDown()
{
    // OnExit runs only if OnInit succeeded; toolkit cleanup runs whenever an app object was made,
    // even if start failed partway.
    if (started)
        app->OnExit();
    if (app) {
        wxEventLoopBase::SetActive(nullptr);
        loop.reset();
        wxEntryCleanup();
        app = nullptr;
    }
    home.reset();
}

LodestarApp& AppUnderTest::App()
{
    return *app;
}

SimDevices& AppUnderTest::Sim()
{
    return sim;
}

void AppUnderTest::Pump(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

bool AppUnderTest::PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is checked before the deadline, so one that already holds returns true at
    // once; otherwise each round yields to pending events and sleeps 5 ms. Pump's condition never
    // holds, so Pump always runs the full time.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}
