#pragma once

#include "discovery/NAS.h"

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <functional>

class LodestarConfig;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxStaticText;

// Maps one shared folder of the device to a drive letter: lists the shares
// the logged-in user may read or write with the letters already pointing at
// each, offers the free and the connected letters, and on Apply re-connects
// the device's letters and maps the chosen share with the stored drive
// credentials. Created for one modal run after the drive login.
class LodestarMapNetDriveDlg : public wxDialog {
public:
    using AddressRule = std::function<wxString(const NAS& device)>;

    enum Ids {
        DialogId = 5201,
        ShareListId = 5202,
        OpenAfterApplyId = 5204,
        ReconnectAtLoginId = 5205,
        ApplyId = 5206,
        CancelId = 5207,
        DisconnectAllId = 5208,
    };

    LodestarMapNetDriveDlg(wxWindow* parent, const NAS& device, LodestarConfig& config,
                           AddressRule reachableAddress);
    ~LodestarMapNetDriveDlg() override;

    // The names of the shares with permission "rw" or "r", in list order.
    static wxArrayString MappableShares(const std::vector<wxString>& shareList);
    // The "Network Drive" cell of a share: " Z Y" for the letters (entries
    // "Z: \\host\share") that point at exactly that share of host.
    static wxString MappedLetters(const wxArrayString& letterEntries, const wxString& host, const wxString& share);

    wxComboBox* LetterChoice() const { return letterChoice; }
    const wxArrayString& LetterEntries() const { return letterEntries; }
    const wxString& DefaultLetter() const { return defaultLetter; }
    const wxString& Host() const { return host; }

private:
    void CreateControls();
    void LoadShares();
    void ScanDriveLetters();
    void CreateLetterChoice();
    void FillShareList();
    void MountSelectedShare();
    wxString SelectedCell(int column) const;
    void OpenDrive(const wxString& drive);
    void Disconnect(const wxString& drive, const wxString& format);
    wxString StoredPassword() const;

    void OnPaint(wxPaintEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnDisconnectAll(wxCommandEvent& event);

    NAS device;
    LodestarConfig& config;
    AddressRule reachableAddress;
    wxStaticText* description = nullptr;
    wxStaticText* driveLabel = nullptr;
    wxStaticText* shareLabel = nullptr;
    wxCheckBox* openAfterApply = nullptr;
    wxCheckBox* reconnectAtLogin = nullptr;
    wxArrayString shareNames;
    wxArrayString letterEntries;
    wxComboBox* letterChoice = nullptr;
    wxListCtrl* shareList = nullptr;
    int selectedRow = -1;
    wxString defaultLetter;
    wxString host;
    wxMenu* contextMenu = nullptr;
    wxButton* applyButton = nullptr;
    wxButton* cancelButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
