// The session ends (SIGTERM) while System Settings is open with a box over
// it and a pop-up menu over that: the menu closes as by Escape, then both
// are ended as their close boxes end them, innermost first, in the running
// application. The program's own run of this (ProgramSafeguardsTest) shows
// that it then ends with its exit steps.
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/ToolMessageBox.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <csignal>

namespace {

void RememberTheDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    device.Reset();
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheDevice));

constexpr int Stuck = -1;

TEST(SessionEndNetTest, ASignalEndsAMenuAndSystemSettingsAndTheBoxUnderIt)
{
    LodestarApp& app = AppUnderTest::App();
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
    ASSERT_TRUE(AppUnderTest::PumpUntil(
        [&] { return app.controller.currentDevice->GetHostname() == device.Describe().hostName; }));
    app.ShowMainWindow();

    // Run inside the dialogs' and the menu's own loops: the box opens over
    // System Settings, a menu over the box, and the signal comes while the
    // menu is open.
    Lodestar_ConfigDlg& settings = *app.configDlg;
    int boxResult = 0;
    bool signalled = false;
    bool menuShown = false;
    wxMenu menu;
    menu.Append(wxID_ABOUT, "About");
    menu.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        menuShown = true;
        settings.CallAfter([&] { signalled = std::raise(SIGTERM) == 0; });
        event.Skip();
    });
    settings.CallAfter([&] {
        settings.CallAfter([&] { settings.PopupMenu(&menu, 10, 10); });
        boxResult = ShowToolMessageBox("Please select a NAS to connect.", "Message", wxOK, &settings);
    });
    // Should the exit not end them, the test ends them rather than hang.
    wxStopWatch watch;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (watch.Time() > 10000 && settings.IsModal())
            settings.EndModal(Stuck);
    });
    guard.Start(100);
    wxCommandEvent open(wxEVT_MENU, Lodestar_MainDlg::ID_MenuSettings);
    app.mainDlg->GetEventHandler()->ProcessEvent(open);
    guard.Stop();

    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(boxResult, wxID_OK) << "the box's only answer";
    EXPECT_NE(settings.GetReturnCode(), Stuck) << "System Settings held the exit";
    EXPECT_LT(watch.Time(), 2000);
}

} // namespace
