/*
 * Collects an optional PPPoE account, then sends the network settings that reach the device on the
 * manual path. The three account fields start disabled and follow the checkbox through
 * OnEnableToggled. On Next, a ticked box runs CheckAccount and writes the typed account into the
 * edit copy. An unticked box restores the current device's reported account. The whole edit copy,
 * including the address values SetupEth stored earlier, then goes to SendConfigNetwork with the
 * account's origin. Only a successful send starts the network check's wait and moves on.
 */
#include "wizard/LodestarInitWiz_SetupPPPoE.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/LanguageFlags.h"
#include "shell/Lodestar_MainDlg.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "shell/SingleFieldText.h"

wxBEGIN_EVENT_TABLE(LodestarInitWiz_SetupPPPoE, LodestarInitWiz_PageBase)
    EVT_CHECKBOX(LodestarInitWiz_SetupPPPoE::ID_Enable, LodestarInitWiz_SetupPPPoE::OnEnableToggled)
wxEND_EVENT_TABLE()

LodestarInitWiz_SetupPPPoE::LodestarInitWiz_SetupPPPoE(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    SetPageTitle(_("Setup Network"));
    SetDescription(_("Enable PPPoE connection when your Internet Service Provider(ISP) requires a user name and "
                     "password. Besides, if your ISP does not offer you any specific IP address, getting IP address "
                     "automatically would be the option in most case."));
    PageButtonMask = DefaultButtons;
    // The toolkit's own height: GTK's check mark does not fit in 15 pixels.
    enableBox = new wxCheckBox(this, ID_Enable, _("Enable PPPoE Connection"), wxPoint(18, 110), wxSize(210, -1));
    enableBox->SetFont(pageFont);
    AddLabel(_("Username:"), 135);
    AddLabel(_("Password:"), 160);
    AddLabel(_("Verify Password:"), 185);
    userField = AddField(ID_User, 135, 0);
    passwordField = AddField(ID_Password, 160, wxTE_PASSWORD);
    verifyField = AddField(ID_Verify, 185, wxTE_PASSWORD);
}

void LodestarInitWiz_SetupPPPoE::AddLabel(const wxString& text, int y)
{
    // With long labels, each label gets a fixed 165-pixel width and the fields move from x 150 to
    // x 220, so translated text stays clear of them.
    auto* label = new wxStaticText(this, wxID_ANY, text, wxPoint(36, y),
                                   LanguageFlags::longLabels ? wxSize(165, 15) : wxDefaultSize);
    label->SetFont(pageFont);
}

wxTextCtrl* LodestarInitWiz_SetupPPPoE::AddField(int id, int y, long style)
{
    const int x = LanguageFlags::longLabels ? 220 : 150;
    auto* field = new wxTextCtrl(this, id, wxEmptyString, wxPoint(x, y), wxSize(176, 21), style);
    field->SetFont(pageFont);
    // Disabled from the start, matching the unticked box; the constructor never ticks it.
    field->Disable();
    return field;
}

void LodestarInitWiz_SetupPPPoE::OnEnableToggled(wxCommandEvent&)
{
    const bool on = enableBox->GetValue();
    for (wxTextCtrl* field : {userField, passwordField, verifyField})
        field->Enable(on);
}

bool LodestarInitWiz_SetupPPPoE::CheckAccount()
{
    const wxString user = userField->GetValue();
    const wxString password = passwordField->GetValue();
    // Checks run in order: all three filled, then verify equal to password, then no tabs or line
    // breaks. Each failure stops at the first. Example: matching empty-free entries with a
    // mismatched verify focus the password field.
    if (user.empty() || password.empty() || verifyField->GetValue().empty()) {
        Warn(_("Please input username and password, or uncheck \"Enable PPPoE connection\"."));
        userField->SetFocus();
        return false;
    }
    if (password != verifyField->GetValue()) {
        Warn(_("The password verification failed, please re-enter the password."));
        passwordField->SetFocus();
        return false;
    }
    // The verify field needs no check here because it already equals the password.
    if (!IsSingleFieldText(user) || !IsSingleFieldText(password)) {
        Warn(_("The entries may not contain tabs or line breaks."));
        userField->SetFocus();
        return false;
    }
    return true;
}

void LodestarInitWiz_SetupPPPoE::OnNext(wxCommandEvent& event)
{
    LodestarController& controller = Controller();
    NAS* settings = controller.editDevice.get();
    // Without an edit copy Next does nothing, leaving the user on this page.
    if (!settings)
        return;
    // Stays Typed when the box is unticked and no current device exists; the edit copy's account
    // is then sent as it stands.
    auto account = TextPartWriter::Origin::Typed;
    if (enableBox->GetValue()) {
        if (!CheckAccount())
            return;
        settings->pppoeEnable = 1;
        settings->SetPPPoEUser(userField->GetValue());
        settings->SetPPPoEPassword(passwordField->GetValue());
    } else if (controller.currentDevice) {
        // Unticked, the device's own PPPoE settings go back as it reported
        // them, also after a ticked pass put an account into the edit copy.
        const NAS& device = *controller.currentDevice;
        settings->pppoeEnable = device.pppoeEnable;
        settings->SetPPPoEUser(device.GetPPPoEUser());
        settings->SetPPPoEPassword(device.GetPPPoEPassword());
        account = TextPartWriter::Origin::Reported;
    }
    // A failed send keeps the user here with the edit copy already changed, so a second Next sends
    // again.
    if (!controller.SendConfigNetwork(*settings, account)) {
        Warn(_("The settings could not be sent to the device."));
        return;
    }
    // The check page's wait starts before the page is shown.
    MainWindow().checkNetPage->StartWait();
    LodestarInitWiz_PageBase::OnNext(event);
}
