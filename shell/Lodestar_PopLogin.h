#pragma once

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/timer.h>

class LoginPort;
class wxButton;
class wxCheckBox;
class wxTextCtrl;

// The modal "Login" dialog: asks for a user name and password for the
// current device and checks them with the device before it closes. Ends
// with 0 when the device accepted the login, 1 when the user cancelled.
// The caller's variables (any may be null) are read at construction and
// written on Ok; the flag word decides which inputs are shown, preset or
// locked.
class Lodestar_PopLogin : public wxDialog {
public:
    enum Flags {
        ShowUser = 0x1,
        PresetUser = 0x2,
        ShowPassword = 0x10,
        LockUser = 0x20,
        ShowRemember = 0x100,
        LockRemember = 0x200,
        ShowGuest = 0x1000,
        LockGuest = 0x2000,
        ForceGuest = 0x4000,
    };
    enum Ids {
        UserFieldId = 16385,
        PasswordFieldId,
        RememberBoxId,
        GuestBoxId,
        OkButtonId,
        CancelButtonId,
        TimerId,
    };

    Lodestar_PopLogin(LoginPort& port, wxWindow* parent, unsigned char shareRequest,
                      unsigned char ftpRequest, wxString* user, wxString* password, bool* remember,
                      bool* guest, int flags);
    ~Lodestar_PopLogin() override;

    // One tick of the one-second wait for the device's answer; the timer
    // calls it, and tests call it directly.
    void Tick();

    bool IsWaiting() const { return timer.IsRunning(); }
    int TickCount() const { return tickCount; }

    // A wait ends after this many ticks without a usable answer.
    static constexpr int kTickLimit = 20;
    // An accepted login without share permissions is sent again, but only so
    // often: a device that never reports them must not keep the dialog
    // waiting for ever.
    static constexpr int kResendLimit = 3;

private:
    void CreateControls();
    void PresetControls();
    void ApplyFlags();
    void SetInputsEnabled(bool enable);
    void EnableInputsForRetry();
    wxString EntryRefusal() const;
    void SendLogin();
    void StopWaiting();
    void ShowWarning(const wxString& text);
    void EndWith(int code);
    bool SharesLackPermissions() const;

    void OnPaint(wxPaintEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnGuest(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    LoginPort& port;
    wxString* user;
    wxString* password;
    bool* remember;
    bool* guest;
    int flags;
    unsigned char shareRequest;
    unsigned char ftpRequest;
    wxTextCtrl* userField = nullptr;
    wxTextCtrl* passwordField = nullptr;
    wxCheckBox* rememberBox = nullptr;
    wxCheckBox* guestBox = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    int tickCount = 0;
    int resends = 0;
    wxTimer timer;
    wxFont font;

    wxDECLARE_EVENT_TABLE();
};
