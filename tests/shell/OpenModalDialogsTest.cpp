// An exit with dialogs open: each is ended as its close box ends it (its
// Cancel), the innermost first, and one that the code after them opens is
// refused.
#include "shell/OpenModalDialogs.h"

#include "shell/ToolMessageBox.h"
#include "tests/shell/GuiTest.h"

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace {

using OpenModalDialogsTest = GuiTest;

TEST_F(OpenModalDialogsTest, EndsTheOpenDialogsInnermostFirstAndRefusesNewOnes)
{
    constexpr int Stuck = -1;
    OpenModalDialogs dialogs;
    wxDialog settings(nullptr, wxID_ANY, "System Settings");
    wxDialog later(nullptr, wxID_ANY, "Opened after the box");
    bool laterShown = false;
    later.Bind(wxEVT_SHOW, [&laterShown](wxShowEvent& event) {
        laterShown = laterShown || event.IsShown();
        event.Skip();
    });
    int boxResult = 0;
    int laterResult = 0;
    bool ending = false;
    settings.CallAfter([&] {
        // Runs inside the box's loop, once the box is open.
        settings.CallAfter([&] { ending = true; });
        boxResult = ShowToolMessageBox("Discard the changes?", "Message", wxOK | wxCANCEL, &settings);
        laterResult = later.ShowModal();
    });

    // What the application's exit does: one step at a time until none is open.
    wxStopWatch watch;
    wxTimer steps;
    steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (ending)
            dialogs.EndInnermost();
        if (watch.Time() > 10000 && settings.IsModal())
            settings.EndModal(Stuck);
    });
    steps.Start(10);
    const int settingsResult = settings.ShowModal();
    steps.Stop();

    EXPECT_TRUE(dialogs.Ending());
    EXPECT_EQ(boxResult, wxID_CANCEL);
    EXPECT_EQ(laterResult, wxID_CANCEL);
    EXPECT_FALSE(laterShown) << "a dialog opened during the exit was shown";
    EXPECT_EQ(settingsResult, wxID_CANCEL);
    EXPECT_FALSE(dialogs.AnyOpen());
}

TEST_F(OpenModalDialogsTest, LeavesDialogsAloneUntilTheExit)
{
    OpenModalDialogs dialogs;
    wxDialog dialog(nullptr, wxID_ANY, "Dialog");
    bool openWhileShown = false;
    dialog.CallAfter([&] {
        openWhileShown = dialogs.AnyOpen();
        dialog.EndModal(wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(dialogs.AnyOpen());
    EXPECT_FALSE(dialogs.Ending());
}

} // namespace
