#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

// The PPPoE account on the manual path. Its Next sends the network settings
// gathered so far and starts the network check's wait.
class LodestarInitWiz_SetupPPPoE : public LodestarInitWiz_PageBase {
public:
    enum { ID_Enable = 7170, ID_User = 7171, ID_Password = 7172, ID_Verify = 7173 };

    explicit LodestarInitWiz_SetupPPPoE(Lodestar_MainDlg* parent);

    void OnEnableToggled(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event) override;

    wxCheckBox* GetEnableBox() const { return enableBox; }
    wxTextCtrl* GetUserField() const { return userField; }
    wxTextCtrl* GetPasswordField() const { return passwordField; }
    wxTextCtrl* GetVerifyField() const { return verifyField; }

private:
    bool CheckAccount();
    void AddLabel(const wxString& text, int y);
    wxTextCtrl* AddField(int id, int y, long style);

    wxCheckBox* enableBox = nullptr;
    wxTextCtrl* userField = nullptr;
    wxTextCtrl* passwordField = nullptr;
    wxTextCtrl* verifyField = nullptr;

    wxDECLARE_EVENT_TABLE();
};
