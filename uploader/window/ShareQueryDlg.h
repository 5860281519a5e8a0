#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxComboBox;
class wxStaticText;

// Asks which of the device's writable shares a dropped folder goes into.
// Made, filled and shown modally for one drop: OK writes the chosen name into
// the caller's text and ends with 1; Cancel, Esc and the close box end with 0
// and leave the text alone, and the drop is refused.
class ShareQueryDlg : public wxDialog {
public:
    enum {
        ID_ShareCombo = 15106,
        ID_OK = 15107,
        ID_Cancel = 15108,
    };
    enum Result { Cancelled = 0, Chosen = 1 };

    ShareQueryDlg(wxWindow* parent, wxString& chosenShare);

    // Offers the entries ("name,permission") whose permission is exactly
    // "rw"; the first is selected.
    void FillShareList(const std::vector<wxString>& shareList);

    static wxArrayString WritableShares(const std::vector<wxString>& shareList);

    wxComboBox* ShareCombo() const { return shareCombo; }

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxString& chosenShare;
    wxComboBox* shareCombo = nullptr;
    wxArrayString shareNames;
    wxStaticText* promptLabel = nullptr;
    wxStaticText* shareLabel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
