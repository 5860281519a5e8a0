#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/textctrl.h>
#include <wx/timer.h>

// The Welcome page, the wizard's first and only modal page: the user logs in
// with an administrator account, and the wizard goes on only when the device
// accepts the login and names the account an administrator.
class LodestarInitWiz_Start : public LodestarInitWiz_PageBase {
public:
    enum { ID_Timer = 4609 };
    static constexpr int TickLimit = 20;

    explicit LodestarInitWiz_Start(Lodestar_MainDlg* parent);

    void OnLogin(wxCommandEvent& event) override;
    void OnTimer(wxTimerEvent& event);

    wxTextCtrl* GetUserField() const { return userField; }
    wxTextCtrl* GetPasswordField() const { return passwordField; }
    bool IsWaiting() const { return timer.IsRunning(); }

protected:
    void StopWaiting() override;

private:
    void AnswerRefused(wxTextCtrl* focus, const wxString& message);
    void BackToIdle(const wxString& message);

    wxStaticText* userLabel = nullptr;
    wxStaticText* passwordLabel = nullptr;
    wxTextCtrl* userField = nullptr;
    wxTextCtrl* passwordField = nullptr;
    wxTimer timer;
    int tickCount = 0;
    int tickLimit = TickLimit;

    wxDECLARE_EVENT_TABLE();
};
