/*
 * Runs the page shown while the device applies the settings. Arm resets the gauge and starts a
 * one-second timer. Each tick reads currentDevice's result through SetupOutcome, and either counts
 * another second of waiting or ends the wait. Every end passes through StopWaiting, which stops
 * the timer and clears the controller's setupAnswerExpected and the main window's SetupBusy. On
 * success, the admin password is stored for drive mounting and the host drives are remounted.
 * Success and failure both move on to the Final page with matching texts. A timeout stays on this
 * page with Cancel enabled.
 */
#include "wizard/LodestarInitWiz_GoSetup.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "platform/StoredPassword.h"
#include "shell/ArialFont.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/NetDriveServices.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/SetupOutcome.h"

#include <wx/config.h>

wxBEGIN_EVENT_TABLE(LodestarInitWiz_GoSetup, LodestarInitWiz_PageBase)
    EVT_TIMER(LodestarInitWiz_GoSetup::ID_Timer, LodestarInitWiz_GoSetup::OnTimer)
wxEND_EVENT_TABLE()

namespace {

// With TickLimit 120, tickCount first exceeds the limit on the 121st tick. A silent device
// therefore times out after about 121 seconds.
constexpr int TickMilliseconds = 1000;
// Drive mapping keeps the administrator's new password only when it maps
// with the administrator account.
const char* const AdminUser = "admin";

} // namespace

LodestarInitWiz_GoSetup::LodestarInitWiz_GoSetup(Lodestar_MainDlg* parent)
    : LodestarInitWiz_PageBase(parent), timer(this, ID_Timer)
{
    SetPageTitle(_("Setting Up the Device"));
    SetDescription(_("The wizard is configuring the device. It might take a few minutes to finish."));

    // As wide as the gauge: the stage texts differ in length from one report
    // to the next.
    statusLabel = new wxStaticText(this, wxID_ANY, "Setting", wxPoint(100, 135), wxSize(430, 22), wxST_NO_AUTORESIZE);
    statusLabel->SetFont(ArialFont(12));
    gauge = new wxGauge(this, ID_Gauge, 100, wxPoint(100, 160), wxSize(430, 35), wxGA_HORIZONTAL);
    percentLabel = new wxStaticText(this, wxID_ANY, "100%", wxPoint(300, 200), wxSize(80, 26), wxST_NO_AUTORESIZE);
    percentLabel->SetFont(wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    percentLabel->SetForegroundColour(wxColour(0, 120, 235));

    // The page starts with no way out. Arm repeats this for each run.
    EnableButtons(false);
    EnableCloseBox(false);
    SetProgress(0);
}

void LodestarInitWiz_GoSetup::SetProgress(int percent)
{
    // A report of 150 shows as 100%, and one of -5 shows as 0%.
    const int shown = SetupOutcome::ClampPercent(percent);
    gauge->SetValue(shown);
    percentLabel->SetLabel(wxString::Format("%d%%", shown));
    Refresh();
}

void LodestarInitWiz_GoSetup::SetStatusText(const wxString& text)
{
    stageText = text;
    statusLabel->SetLabel(stageText);
    statusLabel->Refresh();
}

void LodestarInitWiz_GoSetup::Arm()
{
    SetProgress(0);
    tickCount = 0;
    // Both counters are reset, so every run gets the full limit, however many ticks an earlier run
    // used.
    tickLimit = TickLimit;
    // A run that timed out before offered Cancel; this one offers nothing.
    cancelButton->Disable();
    EnableCloseBox(false);
    timer.Start(TickMilliseconds);
}

void LodestarInitWiz_GoSetup::OnTimer(wxTimerEvent&)
{
    Tick();
}

void LodestarInitWiz_GoSetup::Tick()
{
    const NAS* current = Controller().currentDevice;
    // No current device is read as a Pending result.
    const SetupOutcome outcome = SetupOutcome::Of(current ? current->result : SetupOutcome::Pending);
    switch (outcome.kind) {
    case SetupOutcome::Kind::Waiting:
        // Only ticks without an answer are counted; an answer ends the wait on the tick it is
        // seen.
        if (++tickCount > tickLimit)
            TimedOut();
        break;
    case SetupOutcome::Kind::Succeeded:
        Succeeded();
        break;
    case SetupOutcome::Kind::Failed:
        Failed(outcome.message);
        break;
    }
}

void LodestarInitWiz_GoSetup::StopWaiting()
{
    timer.Stop();
    // This override is also reached by OnCancel from any page linked after this one, through the
    // prevPage links.
    Controller().setupAnswerExpected = false;
    MainWindow().SetupBusy() = false;
}

void LodestarInitWiz_GoSetup::TimedOut()
{
    StopWaiting();
    Warn(_("The NAS is not responding. Please check on it."));
    EnableCloseBox(true);
    // A window manager may keep the close box; Cancel is the way out that is
    // always there.
    cancelButton->Enable();
}

void LodestarInitWiz_GoSetup::Succeeded()
{
    // Stopped first: re-connecting the drives blocks, and no tick may come
    // back into these steps meanwhile.
    StopWaiting();
    LodestarController& controller = Controller();
    // This is the password the request carried. It is the new one, or the login password when the
    // password page kept it.
    const wxString password = controller.editDevice->GetAdminPW();
    StoreMountPassword(password);
    const wxString address = controller.ReachableAddress(*controller.currentDevice);
    RemountHostDrives(address, wxString(), AdminUser, password);
    Finish(true);
}

void LodestarInitWiz_GoSetup::StoreMountPassword(const wxString& password)
{
    wxConfigBase* config = Controller().GetConfig();
    // A missing config, or a stored mount user other than admin, leaves the stored password
    // unchanged. Flush writes the new one out at once.
    if (!config || config->Read("/Mount/Username", wxString()) != AdminUser)
        return;
    config->Write("/Mount/Password", StoredPassword::Encode(password));
    config->Flush();
}

void LodestarInitWiz_GoSetup::Failed(const wxString& message)
{
    StopWaiting();
    Warn(message);
    Finish(false);
}

void LodestarInitWiz_GoSetup::Finish(bool succeeded)
{
    EnableCloseBox(true);
    // Without a Final page the move on still happens; only the outcome texts are skipped.
    if (LodestarInitWiz_Final* finalPage = MainWindow().finalPage)
        finalPage->ShowOutcome(succeeded);
    // The base OnNext is called directly, without virtual dispatch. It only follows nextPage, so a
    // default event is enough.
    wxCommandEvent next;
    LodestarInitWiz_PageBase::OnNext(next);
}
