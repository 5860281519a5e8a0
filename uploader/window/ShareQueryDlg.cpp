/*
 * A small modal dialog laid out at fixed pixel positions, holding a prompt, a "Share:" label and
 * OK and Cancel. FillShareList keeps only the writable shares and puts a read-only combo box for
 * them beside the label, replacing any earlier one. OK copies the combo's text into the caller's
 * string and ends with Chosen. Cancel, Esc and the close box end with Cancelled and leave the
 * string untouched.
 */
#include "uploader/window/ShareQueryDlg.h"

#include "shell/ArialFont.h"
#include "shell/LayoutFitter.h"
#include "shell/ParentCentring.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/stattext.h>

namespace {

// Pixel layout of the dialog; the combo's x is worked out from the label.
const wxSize DialogSize(300, 205);
const wxPoint PromptPosition(20, 25);
constexpr int PromptWrap = 270;
const wxPoint ShareLabelPosition(20, 80);
constexpr int ComboGap = 5;
const wxSize ComboSize(140, 25);
const wxPoint OKPosition(110, 130);
const wxPoint CancelPosition(200, 130);
constexpr int ButtonWidth = 90;

} // namespace

wxBEGIN_EVENT_TABLE(ShareQueryDlg, wxDialog)
    EVT_BUTTON(ShareQueryDlg::ID_OK, ShareQueryDlg::OnOK)
    EVT_BUTTON(ShareQueryDlg::ID_Cancel, ShareQueryDlg::OnCancel)
    EVT_CLOSE(ShareQueryDlg::OnClose)
wxEND_EVENT_TABLE()

ShareQueryDlg::ShareQueryDlg(wxWindow* parent, wxString& chosenShare)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, DialogSize,
               wxCAPTION | wxBORDER_SIMPLE | wxWANTS_CHARS),
      chosenShare(chosenShare)
{
    SetFont(ArialFont(9));
    promptLabel = new wxStaticText(this, wxID_ANY, _("Choose a share to import selected items"), PromptPosition);
    promptLabel->Wrap(PromptWrap);
    shareLabel = new wxStaticText(this, wxID_ANY, _("Share:"), ShareLabelPosition);
    new wxButton(this, ID_OK, _("OK"), OKPosition, wxSize(ButtonWidth, -1));
    new wxButton(this, ID_Cancel, _("Cancel"), CancelPosition, wxSize(ButtonWidth, -1));
    // Esc answers as Cancel does: the user did not choose a share.
    SetEscapeId(ID_Cancel);
    // ID_OK is the dialog's affirmative button, matching Esc's mapping to ID_Cancel.
    SetAffirmativeId(ID_OK);
    // The size given at construction stands: on GTK a client size set before
    // the first showing left the dialog a single pixel.
    LayoutFitter::Fit(this);
    ParentCentring::Keep(*this);
}

wxArrayString ShareQueryDlg::WritableShares(const std::vector<wxString>& shareList)
{
    wxArrayString names;
    // Example: "Public,rw" gives "Public"; "Media,ro" is skipped; "Backup,rw,x" is also skipped,
    // because the text after the first comma is "rw,x".
    for (const wxString& entry : shareList)
        if (entry.AfterFirst(',') == "rw")
            names.Add(entry.BeforeFirst(','));
    return names;
}

void ShareQueryDlg::FillShareList(const std::vector<wxString>& shareList)
{
    shareNames = WritableShares(shareList);
    // Filling again replaces the old combo instead of stacking a second one.
    if (shareCombo)
        shareCombo->Destroy();
    const wxRect label = shareLabel->GetRect();
    // The combo sits on the label's row, ComboGap plus one pixels past its right edge; a label
    // ending at x 60 puts it at 66.
    shareCombo = new wxComboBox(this, ID_ShareCombo, wxEmptyString, wxPoint(label.GetRight() + 1 + ComboGap, label.y),
                                ComboSize, shareNames, wxCB_READONLY);
    // With no writable share nothing is selected, and OK hands back empty text.
    if (!shareNames.empty())
        shareCombo->SetSelection(0);
    shareCombo->Show();
    LayoutFitter::Fit(this);
}

void ShareQueryDlg::OnOK(wxCommandEvent&)
{
    // If no combo was ever made, OK still ends with Chosen, but with empty text.
    chosenShare = shareCombo ? shareCombo->GetValue() : wxString();
    EndModal(Chosen);
}

void ShareQueryDlg::OnCancel(wxCommandEvent&)
{
    EndModal(Cancelled);
}

// The window manager's close box is no choice either.
void ShareQueryDlg::OnClose(wxCloseEvent&)
{
    // The close box also works when the dialog is shown modelessly, by hiding it.
    if (IsModal())
        EndModal(Cancelled);
    else
        Hide();
}
