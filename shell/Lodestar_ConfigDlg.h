#pragma once

#include "shell/LoginPrompt.h"

#include <wx/dialog.h>

class NAS;
class SettingsPort;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

// "System Settings": the current device's server name, time zone, PPPoE
// account and the network settings of the port through which the PC reaches
// it. Every field is checked before anything is sent; the administrator
// password is asked for with the login pop-up; then the values go into the
// controller's edit copy and the controller sends them, with the PC's date
// and time, in one configuration request. Created once and kept; every
// opening reloads the controls from the device.
class Lodestar_ConfigDlg : public wxDialog {
public:
    enum Ids {
        DialogId = 8449,
        ServerNameId = 8450,
        PPPoECheckId = 8452,
        PPPoEUserId,
        PPPoEPasswordId,
        PPPoEVerifyId,
        AutoIPId,
        ManualIPId,
        IPId,
        MaskId,
        GatewayId,
        DhcpDNSId,
        ManualDNSId,
        DNS1Id,
        DNS2Id,
        ApplyId,
        CancelId,
    };

    Lodestar_ConfigDlg(wxWindow* parent, SettingsPort& port, LoginAsker askLogin);
    ~Lodestar_ConfigDlg() override;

    // The main window's menu entry: a fresh edit copy of the current device,
    // the controls loaded from it, and the modal run. -1 without a device.
    int ShowForCurrentDevice();

    void LoadFromDevice(const NAS& device);

    // The time-zone row for a device's zone text: an offset such as "+0530"
    // or "-0330" (the nearest row at or below it), else a display name; an
    // unknown or empty text gives the last zone.
    static int ZoneTextToRow(const wxString& text);

    // 1 or 2: the port through which the PC reaches the device.
    int ChosenPort(const NAS& device) const;

    wxComboBox* TimeZoneChoice() const { return timeZoneChoice; }

private:
    void CreateControls();
    void SelectLocalTimeZone();
    bool ValidateNetworkFields();
    bool ValidatePPPoE();
    void Refuse(const wxString& message, wxWindow* parent);
    void WriteEditCopy(const wxString& adminPassword);
    void WritePort(NAS& edit, int chosen);

    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnAutoIP(wxCommandEvent& event);
    void OnManualIP(wxCommandEvent& event);
    void OnDhcpDNS(wxCommandEvent& event);
    void OnManualDNS(wxCommandEvent& event);
    void OnPPPoECheck(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    void AutoIP();
    void ManualIP();
    void EnableDNSFields(bool enable);
    void EnablePPPoEFields();

    SettingsPort& port;
    LoginAsker askLogin;
    wxTextCtrl* serverNameField = nullptr;
    wxComboBox* timeZoneChoice = nullptr;
    wxCheckBox* pppoeCheck = nullptr;
    wxTextCtrl* pppoeUserField = nullptr;
    wxTextCtrl* pppoePasswordField = nullptr;
    wxTextCtrl* pppoeVerifyField = nullptr;
    wxRadioButton* autoIPRadio = nullptr;
    wxRadioButton* manualIPRadio = nullptr;
    wxTextCtrl* ipField = nullptr;
    wxTextCtrl* maskField = nullptr;
    wxTextCtrl* gatewayField = nullptr;
    wxRadioButton* dhcpDNSRadio = nullptr;
    wxRadioButton* manualDNSRadio = nullptr;
    wxTextCtrl* dns1Field = nullptr;
    wxTextCtrl* dns2Field = nullptr;

    wxDECLARE_EVENT_TABLE();
};
