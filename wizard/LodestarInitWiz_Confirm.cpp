/*
 * The confirm page. Each entry rebuilds the summary from the edited settings and the time zone and
 * password pages, and stamps the current date and time into those settings. Paint draws a bullet
 * beside each label and, when the disks would be erased, a picture before the warning. Next checks
 * the request, sends it, marks an answer as expected and arms the progress page. If the check or
 * the send fails, the user is warned and the page stays.
 */
#include "wizard/LodestarInitWiz_Confirm.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/ArialFont.h"
#include "shell/Lodestar_MainDlg.h"
#include "wizard/ApplyRequestCheck.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/SetupOutcome.h"
#include "wizard/UploaderHandOff.h"

#include <wx/dcclient.h>

namespace {

const char* const RowLabels[LodestarInitWiz_Confirm::Rows] = {
    wxTRANSLATE("Server Name:"),        wxTRANSLATE("Timezone:"),          wxTRANSLATE("Network:"),
    wxTRANSLATE("New admin password:"), wxTRANSLATE("HDD Configuration:"),
};
// The rows are 25 pixels apart, starting at y 110.
const int RowY[LodestarInitWiz_Confirm::Rows] = {110, 135, 160, 185, 210};
constexpr int BulletX = 25;
constexpr int LabelX = 47;
constexpr int ValueX = 257;
// The warning picture stands before the warning text, a little higher.
const wxPoint WarningPictureOffset(-40, -5);

} // namespace

LodestarInitWiz_Confirm::LodestarInitWiz_Confirm(Lodestar_MainDlg* parent)
    : LodestarInitWiz_PageBase(parent),
      bullet("resource/dot.png", wxBITMAP_TYPE_PNG),
      warningPicture("resource/i_warning.png", wxBITMAP_TYPE_PNG)
{
    SetPageTitle(_("Confirm Settings"));
    SetDescription(_("The wizard is about to apply the following settings to the device"));
    for (int row = 0; row < Rows; ++row) {
        const wxString label = wxGetTranslation(RowLabels[row]);
        labelTexts[row] = new wxStaticText(this, wxID_ANY, label, wxPoint(LabelX, RowY[row]));
        labelTexts[row]->SetFont(pageFont);
        valueTexts[row] = new wxStaticText(this, wxID_ANY, label, wxPoint(ValueX, RowY[row]));
        valueTexts[row]->SetFont(pageFont);
    }
    // Two lines up to the page's edge, so that long translations wrap.
    warningText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(80, 268), wxSize(PageWidth - 95, 50),
                                   wxST_NO_AUTORESIZE);
    warningText->SetFont(ArialFont(12, wxFONTWEIGHT_BOLD));
    warningText->SetForegroundColour(wxColour(255, 0, 0));
    warningText->SetLabel(_("All data on disk will be erased if you proceed."));
    warningText->Wrap(PageWidth - 95);
}

void LodestarInitWiz_Confirm::OnInitDialog(wxInitDialogEvent& event)
{
    LodestarInitWiz_PageBase::OnInitDialog(event);
    // The summary is filled on every entry, so values and time stamp match the latest edits.
    FillSummary();
}

void LodestarInitWiz_Confirm::FillSummary()
{
    Lodestar_MainDlg& main = MainWindow();
    NAS& settings = *Controller().editDevice;
    // A missing time zone page gives an empty zone, and a missing password page gives "No".
    const wxString zone = main.generalPage ? main.generalPage->GetTimeZoneText() : wxString();
    const bool newPassword = main.passwdPage && main.passwdPage->IsPasswordChangeRequested();
    summary = ConfirmSummary::Of(settings, zone, newPassword);
    // The stamp goes into the edited settings that SendSetup sends, not only onto the screen.
    ConfirmSummary::StampDateTime(settings, wxDateTime::Now());

    const wxString values[Rows] = {summary.serverName, summary.timeZone, summary.network, summary.passwordChange,
                                   summary.hddConfiguration};
    for (int row = 0; row < Rows; ++row)
        valueTexts[row]->SetLabelText(values[row]);
    // The warning text is shown only when the chosen volume would erase the disks.
    warningText->Show(summary.erasesDisks);
    // The repaint also redraws the warning picture, which depends on erasesDisks.
    Refresh();
}

void LodestarInitWiz_Confirm::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintFrame(dc);
    if (bullet.IsOk()) {
        // The rows may have moved down for a longer description.
        for (wxStaticText* label : labelTexts)
            dc.DrawBitmap(bullet, BulletX, label->GetPosition().y, true);
    }
    if (summary.erasesDisks && warningPicture.IsOk())
        dc.DrawBitmap(warningPicture, warningText->GetPosition() + WarningPictureOffset, true);
}

void LodestarInitWiz_Confirm::OnNext(wxCommandEvent&)
{
    // When nothing was sent, the page stays, and neither the drop window nor the busy state is
    // touched.
    if (!SendSetup())
        return;
    if (UploaderHandOff* uploader = UploaderHandOff::Current())
        uploader->HideDropWindow();
    // The main window is marked busy only after the request has gone out.
    MainWindow().SetupBusy() = true;
    if (nextPage)
        GoTo(nextPage);
}

bool LodestarInitWiz_Confirm::SendSetup()
{
    LodestarController& controller = Controller();
    NAS& settings = *controller.editDevice;
    const wxString problem = ApplyRequestCheck::Problem(settings);
    if (!problem.empty()) {
        Warn(problem);
        return false;
    }
    // Only an answer to this request may end the wait that starts now.
    controller.currentDevice->result = SetupOutcome::Pending;
    controller.setupAnswerExpected = true;
    if (!controller.SendWizConfig(settings)) {
        // When the send fails, the expectation is dropped again, so no answer is taken for a
        // request that never left.
        controller.setupAnswerExpected = false;
        Warn(_("The settings could not be sent to the device. Please check the network connection and try again."));
        return false;
    }
    // The progress page is armed only after a successful send.
    if (LodestarInitWiz_GoSetup* progress = MainWindow().goSetupPage)
        progress->Arm();
    return true;
}
