#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/textctrl.h>

// The administrator's new password, typed twice. Leaving both fields empty
// keeps the password the user logged in with. The fields keep what was typed
// for the rest of the program's run, from one wizard run to the next.
class LodestarInitWiz_Passwd : public LodestarInitWiz_PageBase {
public:
    explicit LodestarInitWiz_Passwd(Lodestar_MainDlg* parent);

    void OnNext(wxCommandEvent& event) override;

    // False exactly when both fields are empty.
    bool IsPasswordChangeRequested() const;

    wxTextCtrl* GetPasswordField() const { return passwordField; }
    wxTextCtrl* GetVerifyField() const { return verifyField; }

private:
    wxStaticText* passwordLabel = nullptr;
    wxStaticText* verifyLabel = nullptr;
    wxTextCtrl* passwordField = nullptr;
    wxTextCtrl* verifyField = nullptr;
};
