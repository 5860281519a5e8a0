/*
 * The login page the wizard opens with. OnLogin checks the entries, sends them with SendAuth, and
 * stores the password in the edit copy. It then marks the device's result as NoAnswer, disables
 * the buttons and starts a one-second timer. Each tick, OnTimer reads the current device's result:
 * an accepted administrator moves on, and refusals focus the field they concern. A run of
 * unanswered ticks past tickLimit ends in a timeout. Every outcome goes through StopWaiting, which
 * stops the timer and ends the controller's login wait.
 */
#include "wizard/LodestarInitWiz_Start.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/SingleFieldText.h"

wxBEGIN_EVENT_TABLE(LodestarInitWiz_Start, LodestarInitWiz_PageBase)
    EVT_TIMER(LodestarInitWiz_Start::ID_Timer, LodestarInitWiz_Start::OnTimer)
wxEND_EVENT_TABLE()

namespace {

// Values of the device's result field: NoAnswer is set by this page, and the others are what
// OnTimer acts on.
constexpr int NoAnswer = -1;
constexpr int Accepted = 0;
constexpr int NoSuchUser = 1;
constexpr int WrongPassword = 2;

} // namespace

LodestarInitWiz_Start::LodestarInitWiz_Start(Lodestar_MainDlg* parent)
    : LodestarInitWiz_PageBase(parent), timer(this, ID_Timer)
{
    SetPageTitle(_("Welcome"));
    SetDescription(_("Follow the next few simple steps and the wizard will get the device ready for use,enter the "
                     "account information to login"));
    // Only Cancel and Login are offered, and the close box is off.
    PageButtonMask = CancelBit | LoginBit;
    EnableCloseBox(false);

    userLabel = new wxStaticText(this, wxID_ANY, _("Username:"), wxPoint(15, 98), wxSize(120, 20));
    userLabel->SetFont(pageFont);
    userField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(135, 98), wxSize(131, 20));
    userField->SetFont(pageFont);
    passwordLabel = new wxStaticText(this, wxID_ANY, _("Password:"), wxPoint(15, 123), wxSize(120, 20));
    passwordLabel->SetFont(pageFont);
    passwordField =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(135, 123), wxSize(131, 20), wxTE_PASSWORD);
    passwordField->SetFont(pageFont);
}

void LodestarInitWiz_Start::OnLogin(wxCommandEvent&)
{
    const wxString user = userField->GetValue();
    const wxString password = passwordField->GetValue();
    if (user.empty() || password.empty()) {
        Warn(_("Please input username and password."));
        return;
    }
    if (!IsSingleFieldText(user) || !IsSingleFieldText(password)) {
        Warn(_("The entries may not contain tabs or line breaks."));
        return;
    }
    LodestarController& controller = Controller();
    NAS* current = controller.currentDevice;
    // Without a device or an edit copy, nothing is sent and nothing is shown.
    if (!current || !controller.editDevice)
        return;
    // A false return is reported as over-long entries.
    if (!controller.SendAuth(user, password, false, false)) {
        Warn(_("The entries are too long to send to the device."));
        return;
    }
    // Answers are handled on this thread, so none can come in before this.
    current->result = NoAnswer;
    // The password is stored as both login and admin password before any answer. A refused login
    // leaves it there until the next login overwrites it.
    controller.editDevice->SetLoginPassword(password);
    controller.editDevice->SetAdminPW(password);
    EnableButtons(false);
    // The limit is reset on each login. At 1000 ms per tick, the timeout fires on tick 21, when
    // tickCount first exceeds 20, about 21 seconds after sending.
    tickCount = 0;
    tickLimit = TickLimit;
    timer.Start(1000);
}

void LodestarInitWiz_Start::OnTimer(wxTimerEvent&)
{
    const NAS* current = Controller().currentDevice;
    // With no current device every tick reads as NoAnswer, so the wait runs out.
    const int result = current ? current->result : NoAnswer;
    switch (result) {
    case Accepted:
        StopWaiting();
        // The buttons are enabled before moving on; without a next page the user stays here. A
        // non-administrator gets the warning and can log in again.
        if (current->isAdmin) {
            EnableButtons(true);
            if (nextPage)
                GoTo(nextPage);
        } else {
            Warn(_("You must login as admin type users to execute this function."));
            EnableButtons(true);
        }
        return;
    case NoSuchUser:
        AnswerRefused(userField, _("No such user."));
        return;
    case WrongPassword:
        AnswerRefused(passwordField, _("Incorrect password."));
        return;
    default:
        // No answer yet, or one that means nothing here: the wait runs out.
        if (++tickCount > tickLimit)
            BackToIdle(_("The NAS is not responding. Please check on it."));
        return;
    }
}

void LodestarInitWiz_Start::AnswerRefused(wxTextCtrl* focus, const wxString& message)
{
    focus->SetFocus();
    BackToIdle(message);
}

void LodestarInitWiz_Start::BackToIdle(const wxString& message)
{
    StopWaiting();
    Warn(message);
    EnableButtons(true);
}

// A login answer that comes once the page no longer waits answers nothing.
void LodestarInitWiz_Start::StopWaiting()
{
    timer.Stop();
    Controller().EndLoginWait();
}
