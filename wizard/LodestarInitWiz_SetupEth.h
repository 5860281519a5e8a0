#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

// The first LAN port's address and DNS servers on the manual path: shown
// from the device, checked, and stored in the edit copy on Next. It sends
// nothing; the PPPoE page after it does.
class LodestarInitWiz_SetupEth : public LodestarInitWiz_PageBase {
public:
    enum {
        ID_AutoIP = 7170,
        ID_ManualIP = 7171,
        ID_Address = 7172,
        ID_Mask = 7173,
        ID_Gateway = 7174,
        ID_DnsFromDhcp = 7175,
        ID_ManualDns = 7176,
        ID_Dns1 = 7177,
        ID_Dns2 = 7178,
    };

    explicit LodestarInitWiz_SetupEth(Lodestar_MainDlg* parent);

    // Fills the page from the current device's reachable port.
    void LoadFromDevice();
    // Tells the user about the first entry that cannot be sent.
    bool CheckFields();
    void OnNext(wxCommandEvent& event) override;

    void OnAutoIP(wxCommandEvent& event);
    void OnManualIP(wxCommandEvent& event);
    void OnDnsFromDhcp(wxCommandEvent& event);
    void OnManualDns(wxCommandEvent& event);

    wxRadioButton* GetRadio(int id) const { return dynamic_cast<wxRadioButton*>(FindWindow(id)); }
    wxTextCtrl* GetField(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }

private:
    void CreateControls();
    wxRadioButton* AddRadio(int id, const wxString& label, const wxPoint& position, long style = 0);
    wxTextCtrl* AddField(int id, const wxPoint& position);
    void AddLabel(const wxString& text, const wxPoint& position);
    void EnableAddressFields(bool enable);
    void EnableDnsFields(bool enable);
    void StoreFields();

    wxRadioButton* autoIPRadio = nullptr;
    wxRadioButton* manualIPRadio = nullptr;
    wxRadioButton* dnsFromDhcpRadio = nullptr;
    wxRadioButton* manualDnsRadio = nullptr;
    wxTextCtrl* addressField = nullptr;
    wxTextCtrl* maskField = nullptr;
    wxTextCtrl* gatewayField = nullptr;
    wxTextCtrl* dns1Field = nullptr;
    wxTextCtrl* dns2Field = nullptr;

    wxDECLARE_EVENT_TABLE();
};
