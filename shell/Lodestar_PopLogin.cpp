/*
 * Builds a login dialog that checks the typed entries with the device before it closes. The
 * constructor makes the controls, fills them from the caller's variables and then applies the flag
 * word. Ok validates the entries, writes them back to the caller and sends them through the port.
 * A one-second timer then calls Tick, which polls the port for a result until it gets an answer or
 * gives up. An accepted login whose share list lacks permissions is sent again, up to kResendLimit
 * times. Every warning re-enables the inputs, apart from those the flags or the Guest box keep
 * off, so the user can try again.
 */
#include "shell/Lodestar_PopLogin.h"

#include "shell/ArialFont.h"
#include "shell/LayoutFitter.h"
#include "shell/ParentCentring.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/LoginPort.h"
#include "shell/SingleFieldText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const wxColour kLineColour(197, 207, 209);

// The values the port's login result can take. SendLogin resets it to NoAnswer at each send, so
// Tick only sees an answer that came after that send.
enum LoginResult { NoAnswer = -1, Accepted = 0, NoSuchUser = 1, WrongPassword = 2 };

// Hides and disables a control the flags leave out. A shown control keeps its enabled state, so a
// Lock flag applied later can still turn it off.
void ShowAndEnable(wxWindow* window, bool shown)
{
    window->Show(shown);
    if (!shown)
        window->Disable();
}

} // namespace

wxBEGIN_EVENT_TABLE(Lodestar_PopLogin, wxDialog)
    EVT_PAINT(Lodestar_PopLogin::OnPaint)
    EVT_CHAR_HOOK(Lodestar_PopLogin::OnCharHook)
    EVT_BUTTON(Lodestar_PopLogin::OkButtonId, Lodestar_PopLogin::OnOk)
    EVT_BUTTON(Lodestar_PopLogin::CancelButtonId, Lodestar_PopLogin::OnCancel)
    EVT_CLOSE(Lodestar_PopLogin::OnClose)
    EVT_CHECKBOX(Lodestar_PopLogin::GuestBoxId, Lodestar_PopLogin::OnGuest)
    EVT_TIMER(Lodestar_PopLogin::TimerId, Lodestar_PopLogin::OnTimer)
wxEND_EVENT_TABLE()

Lodestar_PopLogin::Lodestar_PopLogin(LoginPort& port, wxWindow* parent, unsigned char shareRequest,
                                     unsigned char ftpRequest, wxString* user, wxString* password,
                                     bool* remember, bool* guest, int flags)
    : wxDialog(parent, wxID_ANY, _("Login"), wxDefaultPosition, wxSize(300, 213),
               wxCAPTION | wxWANTS_CHARS),
      port(port),
      user(user),
      password(password),
      remember(remember),
      guest(guest),
      flags(flags),
      shareRequest(shareRequest),
      ftpRequest(ftpRequest),
      timer(this, TimerId),
      font(ArialFont(10))
{
    SetFont(font);
    CreateControls();
    LayoutFitter::Fit(this);
    ParentCentring::Keep(*this);
    // The presets come before the flags, so PresetUser's value replaces a remembered user name,
    // and ForceGuest overrides a remembered unchecked Guest box.
    PresetControls();
    ApplyFlags();
    // A remembered Guest login starts with both typed entries off, just as checking the Guest box
    // would leave them.
    if (guest && *guest) {
        userField->Disable();
        passwordField->Disable();
    }
}

Lodestar_PopLogin::~Lodestar_PopLogin()
{
    timer.Stop();
}

void Lodestar_PopLogin::CreateControls()
{
    new wxStaticText(this, wxID_ANY, _("User Name"), wxPoint(20, 20), wxSize(100, 20));
    new wxStaticText(this, wxID_ANY, _("Password"), wxPoint(20, 45), wxSize(100, 20));
    userField = new wxTextCtrl(this, UserFieldId, wxEmptyString, wxPoint(130, 20), wxSize(130, -1),
                               wxTE_PROCESS_ENTER);
    passwordField = new wxTextCtrl(this, PasswordFieldId, wxEmptyString, wxPoint(130, 44), wxSize(130, -1),
                                   wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    rememberBox = new wxCheckBox(this, RememberBoxId, _("Remember me"), wxPoint(20, 90), wxSize(150, 20));
    guestBox = new wxCheckBox(this, GuestBoxId, _("Guest"), wxPoint(175, 90), wxSize(90, 20));
    okButton = new wxButton(this, OkButtonId, _("Ok"), wxPoint(130, 140), wxSize(80, 30));
    cancelButton = new wxButton(this, CancelButtonId, _("Cancel"), wxPoint(210, 140), wxSize(80, 30));
}

void Lodestar_PopLogin::PresetControls()
{
    // Stored credentials are filled in only when the user asked to be remembered.
    if (remember && *remember) {
        userField->SetValue(user ? *user : wxString());
        passwordField->SetValue(password ? *password : wxString());
    }
    rememberBox->SetValue(remember && *remember);
    guestBox->SetValue(guest && *guest);
}

void Lodestar_PopLogin::ApplyFlags()
{
    // Example: with flags 0x11 (ShowUser|ShowPassword) only the two fields show, and both check
    // boxes are hidden and disabled. PresetControls has already set their values, and OnOk still
    // reads them.
    ShowAndEnable(userField, flags & ShowUser);
    if (flags & PresetUser) {
        userField->SetValue(user ? *user : wxString());
        userField->Disable();
    }
    ShowAndEnable(passwordField, flags & ShowPassword);
    if (flags & LockUser)
        userField->Disable();
    ShowAndEnable(rememberBox, flags & ShowRemember);
    if (flags & LockRemember)
        rememberBox->Disable();
    ShowAndEnable(guestBox, flags & ShowGuest);
    if (flags & LockGuest)
        guestBox->Disable();
    // ForceGuest overrides every setting above: the box is checked and fixed, and both fields go
    // off.
    if (flags & ForceGuest) {
        guestBox->SetValue(true);
        guestBox->Disable();
        userField->Disable();
        passwordField->Disable();
    }
}

void Lodestar_PopLogin::SetInputsEnabled(bool enable)
{
    // Freezes the whole dialog during the wait. Enable(true) also turns on locked controls, so
    // EnableInputsForRetry turns those off again.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             userField, passwordField, rememberBox, guestBox, okButton, cancelButton })
        control->Enable(enable);
}

// A Guest login sends none of the typed entries, so none is checked.
wxString Lodestar_PopLogin::EntryRefusal() const
{
    if (guestBox->GetValue())
        return wxString();
    const wxString typedUser = userField->GetValue();
    const wxString typedPassword = passwordField->GetValue();
    if (typedUser.empty())
        return _("Please enter username.");
    if (typedPassword.empty())
        return _("Please enter password.");
    if (!IsSingleFieldText(typedUser))
        return _("The user name must not contain a TAB, a line break or another control character.");
    if (!IsSingleFieldText(typedPassword))
        return _("The password must not contain a TAB, a line break or another control character.");
    return wxString();
}

void Lodestar_PopLogin::OnOk(wxCommandEvent&)
{
    const wxString refusal = EntryRefusal();
    if (!refusal.empty()) {
        ShowWarning(refusal);
        return;
    }
    // The caller's variables are written before the device answers, so they keep the entries even
    // when the login then fails or is cancelled.
    const bool asGuest = guestBox->GetValue();
    if (user)
        *user = asGuest ? wxString() : userField->GetValue();
    if (password)
        *password = asGuest ? wxString() : passwordField->GetValue();
    if (remember)
        *remember = rememberBox->GetValue();
    if (guest)
        *guest = asGuest;
    // The resend count starts again only from Ok; the resends that Tick makes keep counting up.
    resends = 0;
    SendLogin();
}

void Lodestar_PopLogin::SendLogin()
{
    const bool asGuest = guestBox->GetValue();
    // A request that was not sent gets no answer: waiting for one would
    // only end in "not responding".
    if (!port.SendAuth(asGuest ? wxString() : userField->GetValue(),
                       asGuest ? wxString() : passwordField->GetValue(), shareRequest != 0, ftpRequest != 0)) {
        ShowWarning(_("The entries are too long to send to the device."));
        return;
    }
    // Polled by Tick once a second. tickCount restarts for every send, resends included, so each
    // send gets its own full wait.
    port.SetLoginResult(NoAnswer);
    tickCount = 0;
    timer.Start(1000);
    // The inputs stay off until a warning is dismissed or the dialog ends; IsWaiting follows the
    // timer.
    SetInputsEnabled(false);
}

void Lodestar_PopLogin::OnTimer(wxTimerEvent&)
{
    Tick();
}

void Lodestar_PopLogin::Tick()
{
    // Worked case: if every answer is Accepted but the shares lack permissions, resends goes 1, 2,
    // 3, with a send each time. The fourth acceptance finds resends equal to kResendLimit and
    // warns, so there are at most four sends per Ok.
    switch (port.LoginResult()) {
    case Accepted:
        StopWaiting();
        if (!SharesLackPermissions()) {
            EndWith(0);
        } else if (resends < kResendLimit) {
            ++resends;
            SendLogin();
        } else {
            ShowWarning(_("The NAS is not responding. Please check on it."));
        }
        return;
    case NoSuchUser:
        StopWaiting();
        ShowWarning(_("No such user."));
        return;
    case WrongPassword:
        StopWaiting();
        ShowWarning(_("Incorrect password."));
        return;
    default:
        // No answer yet, or one this program does not know: either way the
        // wait is bounded.
        if (++tickCount > kTickLimit) {
            // tickCount passes kTickLimit on the 21st tick, so the wait for one send lasts about
            // 21 seconds.
            StopWaiting();
            ShowWarning(_("The NAS is not responding. Please check on it."));
        }
        return;
    }
}

bool Lodestar_PopLogin::SharesLackPermissions() const
{
    const wxArrayString shares = port.ShareList();
    // Only the first entry counts, and it lacks permissions when nothing follows its first comma.
    // "public," and "public" (AfterFirst gives an empty string when there is no comma) both lack
    // them; "public,rw" does not. An empty list counts as having permissions.
    return !shares.empty() && shares[0].AfterFirst(',').empty();
}

void Lodestar_PopLogin::StopWaiting()
{
    timer.Stop();
    // Also ends the port's wait. EndWith calls this too, so cancelling in the middle of a wait
    // stops both the timer and the port's wait.
    port.EndLoginWait();
}

void Lodestar_PopLogin::ShowWarning(const wxString& text)
{
    Lodestar_PopWin popup(text, Lodestar_PopWin::Warning, this);
    // Modal over the login dialog; the inputs come back only after the warning is dismissed.
    popup.ShowModal();
    EnableInputsForRetry();
}

// Fields the caller locked, and those the Guest box turns off, stay off.
void Lodestar_PopLogin::EnableInputsForRetry()
{
    SetInputsEnabled(true);
    // Mirrors the locks in ApplyFlags: PresetUser also fixes the user field, and ForceGuest keeps
    // the Guest box fixed.
    if (flags & (PresetUser | LockUser))
        userField->Disable();
    if (flags & LockRemember)
        rememberBox->Disable();
    if (flags & (LockGuest | ForceGuest))
        guestBox->Disable();
    if (guestBox->GetValue()) {
        userField->Disable();
        passwordField->Disable();
    }
}

void Lodestar_PopLogin::EndWith(int code)
{
    StopWaiting();
    // Works both when the dialog is shown modally and when it is not. The window is hidden or its
    // modal run ended, but it is not destroyed.
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

void Lodestar_PopLogin::OnGuest(wxCommandEvent& event)
{
    // Checking Guest turns the fields off but keeps their text; OnOk stores and sends empty
    // strings in its place.
    userField->Enable(!event.IsChecked());
    passwordField->Enable(!event.IsChecked());
}

void Lodestar_PopLogin::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        // Escape cancels even during a wait; EndWith stops the timer first.
        EndWith(1);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // While the answer is awaited Ok is disabled, and so is Enter.
        if (!IsWaiting()) {
            // Enter goes through the same checks and the same send as the Ok button.
            wxCommandEvent ok(wxEVT_BUTTON, OkButtonId);
            OnOk(ok);
        }
        return;
    default:
        event.Skip();
    }
}

void Lodestar_PopLogin::OnCancel(wxCommandEvent&)
{
    EndWith(1);
}

void Lodestar_PopLogin::OnClose(wxCloseEvent&)
{
    // The close box ends with 1, like Cancel; the close event is handled here and not passed on.
    EndWith(1);
}

void Lodestar_PopLogin::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(kLineColour, 1));
    // Above the buttons, wherever the layout put them.
    const int y = okButton->GetPosition().y - 10;
    dc.DrawLine(10, y, GetClientSize().x - 10, y);
}
