// Closing the program's kept windows never leaves the user without a way
// back: they hide only while a notification area can bring them back, and
// are minimised otherwise. The shared test display has no window manager,
// so a minimised window stays on it; tests/shell/wm sees the minimising.
#include "shell/WindowPresence.h"
#include "tests/shell/FakeSystemTray.h"
#include "tests/shell/MainWindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The tests rely on mainDlg, seeker and config from MainWindowTest.
class WindowPresenceTest : public MainWindowTest {};

TEST_F(WindowPresenceTest, TheDesktopHasANotificationAreaWhileATrayHoldsItsSelection)
{
    EXPECT_FALSE(WindowPresence::HasNotificationArea());
    {
        // The tray holds the selection only while it lives, so the inner block ends before the
        // last check.
        FakeSystemTray tray;
        ASSERT_TRUE(tray.IsOwner());
        EXPECT_TRUE(WindowPresence::HasNotificationArea());
    }
    EXPECT_FALSE(WindowPresence::HasNotificationArea()) << "the tray went with its panel";
}

TEST_F(WindowPresenceTest, TheMainWindowHidesOnlyWhereATrayCanBringItBack)
{
    // Each entry pairs a label for the trace with one way of closing the dialog, and every entry
    // must meet the same expectations.
    const struct {
        const char* how;
        std::function<void(Lodestar_MainDlg&)> close;
    } closes[] = {
        {"close button",
         [](Lodestar_MainDlg& dlg) {
             wxCommandEvent click(wxEVT_BUTTON, Lodestar_MainDlg::ID_Close);
             dlg.ProcessWindowEvent(click);
         }},
        {"Esc",
         [](Lodestar_MainDlg& dlg) {
             wxKeyEvent esc(wxEVT_KEY_DOWN);
             esc.m_keyCode = WXK_ESCAPE;
             esc.SetEventObject(&dlg);
             dlg.ProcessWindowEvent(esc);
         }},
        {"window manager's close", [](Lodestar_MainDlg& dlg) { dlg.Close(); }},
        {"forced close", [](Lodestar_MainDlg& dlg) { dlg.Close(true); }},
    };
    // Each way of closing runs without and then with a tray, eight runs in all; for example "Esc
    // with a tray" expects the dialog hidden.
    for (const bool trayPresent : {false, true}) {
        for (const auto& c : closes) {
            SCOPED_TRACE(std::string(c.how) + (trayPresent ? " with a tray" : " without a tray"));
            // A null pointer means no tray, and the tray goes away at the end of each iteration.
            std::unique_ptr<FakeSystemTray> tray(trayPresent ? new FakeSystemTray : nullptr);
            mainDlg->Show();
            c.close(*mainDlg);
            // Without a tray the dialog stays shown, because minimising keeps it on this display.
            EXPECT_EQ(mainDlg->IsShown(), !trayPresent);
            // No way of closing, not even a forced close, may destroy the dialog.
            EXPECT_FALSE(mainDlg->IsBeingDeleted());
        }
    }
    mainDlg->Hide();
}

TEST_F(WindowPresenceTest, TheDeviceListAloneIsKeptInReachWithoutATray)
{
    seeker->Show();
    seeker->Close();
    // With no device remembered and no tray, closing the list leaves it shown and does not open
    // the main window.
    EXPECT_TRUE(seeker->IsShown()) << "with no device remembered the list is the only window";
    EXPECT_FALSE(mainDlg->IsShown());
    {
        FakeSystemTray tray;
        seeker->Close();
        EXPECT_FALSE(seeker->IsShown());
    }

    // Once a device is remembered, the main window replaces the list when the list closes.
    config->Write("/Selected/MAC1", "02:00:00:00:00:01");
    seeker->Show();
    seeker->Close();
    EXPECT_FALSE(seeker->IsShown()) << "the main window takes its place";
    EXPECT_TRUE(mainDlg->IsShown());
    mainDlg->Hide();
}

} // namespace
