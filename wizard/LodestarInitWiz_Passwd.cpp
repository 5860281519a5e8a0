/*
 * Asks for an optional new admin password, typed twice. OnNext lets PasswordEntry::Judge classify
 * the two fields. A change stores the new password in editDevice, and a keep puts the login
 * password back. Any other verdict shows its message and stays on the page.
 * IsPasswordChangeRequested reports whether either field holds text.
 */
#include "wizard/LodestarInitWiz_Passwd.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/ToolMessageBox.h"
#include "wizard/PasswordEntry.h"

#include <wx/msgdlg.h>

LodestarInitWiz_Passwd::LodestarInitWiz_Passwd(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    SetPageTitle(_("Change Admin Password"));
    SetDescription(_("As a security precausion, it is highly recommended that you change the admin password. Keep "
                     "empty if you don't want to change it now."));

    passwordLabel = new wxStaticText(this, wxID_ANY, _("New password:"), wxPoint(15, 98));
    passwordLabel->SetFont(pageFont);
    passwordField =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(205, 98), wxSize(131, 20), wxTE_PASSWORD);
    verifyLabel = new wxStaticText(this, wxID_ANY, _("Verify new Password:"), wxPoint(15, 123));
    verifyLabel->SetFont(pageFont);
    verifyField =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(205, 123), wxSize(131, 20), wxTE_PASSWORD);
}

bool LodestarInitWiz_Passwd::IsPasswordChangeRequested() const
{
    // Either field counts, so text typed only in the verify field still asks for a change.
    return !passwordField->GetValue().empty() || !verifyField->GetValue().empty();
}

void LodestarInitWiz_Passwd::OnNext(wxCommandEvent&)
{
    const wxString password = passwordField->GetValue();
    const PasswordEntry::Verdict verdict = PasswordEntry::Judge(password, verifyField->GetValue());
    NAS& settings = *Controller().editDevice;
    switch (verdict) {
    case PasswordEntry::Verdict::Change:
        settings.SetAdminPW(password);
        break;
    case PasswordEntry::Verdict::Keep:
        // A new password of an earlier pass is withdrawn: the request
        // carries what Confirm shows, the login password.
        settings.SetAdminPW(settings.GetLoginPassword());
        break;
    // Every other verdict blocks the step. Its message is shown as an error, and editDevice is
    // left untouched.
    default:
        ShowToolMessageBox(PasswordEntry::Message(verdict), wxMessageBoxCaptionStr, wxOK | wxICON_ERROR, this);
        return;
    }
    // The admin password in editDevice is set on every path that reaches this line.
    if (nextPage)
        GoTo(nextPage);
}
