/*
 * Edits a device's network settings in a modal dialog and sends them to it: server name, time
 * zone, PPPoE login, the address of one LAN port and the DNS servers. ShowForCurrentDevice takes a
 * snapshot through the SettingsPort and fills the fields from the current device. OnApply
 * validates the fields, asks for the administrator password, writes the fields into the port's
 * edit copy and has the port send it. The radio buttons and the PPPoE check box only enable or
 * disable fields, through AutoIP, ManualIP, EnableDNSFields and EnablePPPoEFields. The dialog
 * returns 0 after a sent configuration, 1 on Cancel and -1 when there is no current device.
 */
#include "shell/Lodestar_ConfigDlg.h"

#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/TimeZoneTable.h"
#include "shell/ArialFont.h"
#include "shell/CheckHostname.h"
#include "shell/LayoutFitter.h"
#include "shell/ParentCentring.h"
#include "shell/SettingsPort.h"
#include "shell/SettingsRefusal.h"
#include "shell/ToolMessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(Lodestar_ConfigDlg, wxDialog)
    EVT_BUTTON(Lodestar_ConfigDlg::ApplyId, Lodestar_ConfigDlg::OnApply)
    EVT_BUTTON(Lodestar_ConfigDlg::CancelId, Lodestar_ConfigDlg::OnCancel)
    EVT_RADIOBUTTON(Lodestar_ConfigDlg::AutoIPId, Lodestar_ConfigDlg::OnAutoIP)
    EVT_RADIOBUTTON(Lodestar_ConfigDlg::ManualIPId, Lodestar_ConfigDlg::OnManualIP)
    EVT_RADIOBUTTON(Lodestar_ConfigDlg::DhcpDNSId, Lodestar_ConfigDlg::OnDhcpDNS)
    EVT_RADIOBUTTON(Lodestar_ConfigDlg::ManualDNSId, Lodestar_ConfigDlg::OnManualDNS)
    EVT_CHECKBOX(Lodestar_ConfigDlg::PPPoECheckId, Lodestar_ConfigDlg::OnPPPoECheck)
    EVT_PAINT(Lodestar_ConfigDlg::OnPaint)
wxEND_EVENT_TABLE()

namespace {

const wxSize FieldSize(140, 21);
const wxColour SeparatorColour(197, 207, 209);
const char* const NoAddress = "0.0.0.0";
const char* const AppIconFile = "resource/icons/AppIcon.ico";

// The administrator login: user field shown, preset and locked, password
// field shown; the user is always "admin".
constexpr int AdminLoginFlags = 0x13;

struct Label {
    const char* text;
    int x, y;
};
// Labels are placed at fixed pixel positions next to the fields CreateControls places; wxTRANSLATE
// only marks the texts, and they are translated when the labels are made.
const Label Labels[] = {
    {wxTRANSLATE("Server Name:"), 25, 20},
    {wxTRANSLATE("TimeZone:"), 25, 43},
    {wxTRANSLATE("Username:"), 45, 90},
    {wxTRANSLATE("Password:"), 45, 112},
    {wxTRANSLATE("Verify Password:"), 45, 134},
    {wxTRANSLATE("IP Address:"), 25, 160},
    {wxTRANSLATE("IP Address:"), 160, 205},
    {wxTRANSLATE("Subnet Mask:"), 160, 227},
    {wxTRANSLATE("Default Gateway:"), 160, 249},
    {wxTRANSLATE("DNS:"), 25, 275},
    {wxTRANSLATE("Primary DNS Server:"), 160, 320},
    {wxTRANSLATE("Secondary DNS Server:"), 160, 342},
};

// An address field's value for the edit copy; an empty field is no address.
uint32_t FieldAddress(const wxString& text)
{
    return text.empty() ? 0 : InetAddr(text);
}

} // namespace

Lodestar_ConfigDlg::Lodestar_ConfigDlg(wxWindow* parent, SettingsPort& port, LoginAsker askLogin)
    : wxDialog(parent, DialogId, _("System Settings"), wxDefaultPosition, wxSize(561, 491),
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      port(port), askLogin(std::move(askLogin))
{
    // The font is set before the controls are made, so they take it up before LayoutFitter sizes
    // the dialog.
    SetFont(ArialFont(9));
    CreateControls();
    LayoutFitter::Fit(this);
    ParentCentring::Keep(*this);
    SelectLocalTimeZone();
    if (wxFileExists(AppIconFile))
        SetIcon(wxIcon(AppIconFile, wxBITMAP_TYPE_ICO));
    // Until a device is loaded, the dialog starts on an automatic address and DHCP DNS with the
    // DNS fields disabled.
    autoIPRadio->SetValue(true);
    dhcpDNSRadio->SetValue(true);
    AutoIP();
    EnableDNSFields(false);
}

Lodestar_ConfigDlg::~Lodestar_ConfigDlg() = default;

void Lodestar_ConfigDlg::CreateControls()
{
    for (const Label& label : Labels)
        new wxStaticText(this, wxID_ANY, wxGetTranslation(label.text), wxPoint(label.x, label.y));
    serverNameField = new wxTextCtrl(this, ServerNameId, "", wxPoint(150, 20), FieldSize);
    timeZoneChoice = new wxComboBox(this, wxID_ANY, "", wxPoint(140, 43), wxSize(400, 21), TimeZoneEntryTexts(),
                                    wxCB_READONLY);
    pppoeCheck = new wxCheckBox(this, PPPoECheckId, _("Enable PPPoE Connection"), wxPoint(25, 70));
    pppoeUserField = new wxTextCtrl(this, PPPoEUserId, "", wxPoint(210, 90), FieldSize);
    pppoePasswordField = new wxTextCtrl(this, PPPoEPasswordId, "", wxPoint(210, 112), FieldSize, wxTE_PASSWORD);
    pppoeVerifyField = new wxTextCtrl(this, PPPoEVerifyId, "", wxPoint(210, 134), FieldSize, wxTE_PASSWORD);
    // wxRB_GROUP starts a new radio group at each of the two first buttons, so the address pair
    // and the DNS pair each keep one choice of their own.
    autoIPRadio = new wxRadioButton(this, AutoIPId, _("Automatically get IP address"), wxPoint(140, 160),
                                    wxDefaultSize, wxRB_GROUP);
    manualIPRadio = new wxRadioButton(this, ManualIPId, _("Manually assign IP address"), wxPoint(140, 182));
    ipField = new wxTextCtrl(this, IPId, "", wxPoint(355, 205), FieldSize);
    maskField = new wxTextCtrl(this, MaskId, "", wxPoint(355, 227), FieldSize);
    gatewayField = new wxTextCtrl(this, GatewayId, "", wxPoint(355, 249), FieldSize);
    dhcpDNSRadio = new wxRadioButton(this, DhcpDNSId, _("Use from DHCP server"), wxPoint(140, 275), wxDefaultSize,
                                     wxRB_GROUP);
    manualDNSRadio = new wxRadioButton(this, ManualDNSId, _("Manually assign DNS server"), wxPoint(140, 297));
    dns1Field = new wxTextCtrl(this, DNS1Id, "", wxPoint(355, 320), FieldSize);
    dns2Field = new wxTextCtrl(this, DNS2Id, "", wxPoint(355, 342), FieldSize);
    new wxButton(this, ApplyId, _("Apply"), wxPoint(370, 405));
    new wxButton(this, CancelId, _("Cancel"), wxPoint(460, 405));
}

void Lodestar_ConfigDlg::SelectLocalTimeZone()
{
    timeZoneChoice->SetSelection(FindLocalTimeZoneRow());
}

// Maps the zone text a device reports to a row of TimeZoneTable; any text that matches nothing
// gives the last row, so the result is always a valid selection.
int Lodestar_ConfigDlg::ZoneTextToRow(const wxString& text)
{
    const int lastZone = static_cast<int>(TimeZoneEntryTexts().size()) - 1;
    if (!text.empty() && text.IsNumber()) {
        long hours = 0, minutes = 0;
        // The first three characters hold the signed hours and the next two the minutes: "+0530"
        // gives 5 and 30, an offset of 330; "-0330" gives -3 and 30, and the minus case subtracts,
        // giving -210.
        text.Left(3).ToLong(&hours);
        text.Mid(3, 2).ToLong(&minutes);
        const long offset = text.StartsWith("-") ? hours * 60 - minutes : hours * 60 + minutes;
        // An offset row beyond the table is capped at its last row.
        return std::min(FindTimeZoneRow(wxTimeSpan::Minutes(offset)), lastZone);
    }
    for (int row = 0; row <= lastZone; ++row) {
        if (text == TimeZoneTable[row].displayName)
            return row;
    }
    // Some firmware reports a zone identifier rather than the name it was
    // sent; without this the dialog would offer the last zone instead.
    const int named = FindTimeZoneRowByName(text);
    return named >= 0 ? named : lastZone;
}

int Lodestar_ConfigDlg::ShowForCurrentDevice()
{
    NAS* current = port.CurrentDevice();
    if (!current)
        return -1;
    // The snapshot is taken before the fields are loaded; OnApply later writes into the port's
    // edit copy and sends it.
    port.SnapshotCurrent();
    LoadFromDevice(*current);
    CentreOnParent();
    return ShowModal();
}

// Port 1 is used when its address is set and reachable, otherwise port 2 under the same test; when
// neither passes, port 1 is used.
int Lodestar_ConfigDlg::ChosenPort(const NAS& device) const
{
    if (device.GetIP1() != NoAddress && port.IsReachable(device.GetIP1()))
        return 1;
    if (device.GetIP2() != NoAddress && port.IsReachable(device.GetIP2()))
        return 2;
    return 1;
}

void Lodestar_ConfigDlg::LoadFromDevice(const NAS& device)
{
    serverNameField->SetValue(device.GetHostname());
    dns1Field->SetValue(device.GetDNS1());
    dns2Field->SetValue(device.GetDNS2());
    const bool first = ChosenPort(device) == 1;
    ipField->SetValue(first ? device.GetIP1() : device.GetIP2());
    maskField->SetValue(first ? device.GetMask1() : device.GetMask2());
    gatewayField->SetValue(first ? device.GetGateway1() : device.GetGateway2());

    // Only the chosen port's DHCP flag decides the radios. AutoIP runs before the DNS choice is
    // set, since it re-enables both DNS radios.
    if (first ? device.lan1Dhcp : device.lan2Dhcp) {
        autoIPRadio->SetValue(true);
        AutoIP();
        if (device.dnsFromDhcp) {
            dhcpDNSRadio->SetValue(true);
            EnableDNSFields(false);
        } else {
            manualDNSRadio->SetValue(true);
            EnableDNSFields(true);
        }
    } else {
        // A manual address always comes with manual DNS; ManualIP also disables the DHCP DNS radio
        // so it cannot be picked.
        manualIPRadio->SetValue(true);
        manualDNSRadio->SetValue(true);
        ManualIP();
    }

    pppoeCheck->SetValue(device.pppoeEnable == 1);
    // The PPPoE fields are filled only when PPPoE is on; otherwise they keep what they held
    // before.
    if (device.pppoeEnable == 1) {
        pppoeUserField->SetValue(device.GetPPPoEUser());
        pppoePasswordField->SetValue(device.GetPPPoEPassword());
        pppoeVerifyField->SetValue(device.GetPPPoEPassword());
    }
    EnablePPPoEFields();
    timeZoneChoice->SetSelection(ZoneTextToRow(device.GetTZCity()));
}

void Lodestar_ConfigDlg::Refuse(const wxString& message, wxWindow* parent)
{
    ShowToolMessageBox(wxGetTranslation(message), _("Error"), wxOK | wxICON_EXCLAMATION, parent);
}

bool Lodestar_ConfigDlg::ValidateNetworkFields()
{
    NetworkSettingsInput input;
    input.manualAddress = manualIPRadio->GetValue();
    input.manualDNS = manualDNSRadio->GetValue();
    input.address = ipField->GetValue();
    input.mask = maskField->GetValue();
    input.gateway = gatewayField->GetValue();
    input.dns1 = dns1Field->GetValue();
    input.dns2 = dns2Field->GetValue();
    const wxString refusal = NetworkSettingsRefusal(input);
    if (!refusal.empty())
        Refuse(refusal, GetParent());
    return refusal.empty();
}

bool Lodestar_ConfigDlg::ValidatePPPoE()
{
    const wxString refusal = PPPoERefusal(pppoeCheck->GetValue(), pppoeUserField->GetValue(),
                                          pppoePasswordField->GetValue(), pppoeVerifyField->GetValue());
    if (!refusal.empty())
        Refuse(refusal, this);
    return refusal.empty();
}

void Lodestar_ConfigDlg::OnApply(wxCommandEvent&)
{
    // All field checks run before the password is asked for, so input that would be refused never
    // prompts for a login; each check shows its own message box.
    if (!ValidateNetworkFields() || !CheckHostname(serverNameField->GetValue(), this) || !ValidatePPPoE())
        return;
    LoginPrompt prompt;
    prompt.user = "admin";
    prompt.offersRemember = false;
    prompt.flags = AdminLoginFlags;
    if (!askLogin(prompt))
        return;
    // The current device is looked up again after the login prompt, and nothing is written when
    // there is none.
    NAS* current = port.CurrentDevice();
    if (!current)
        return;
    WriteEditCopy(prompt.password);
    // A request that cannot be built goes nowhere and will get no answer, so
    // the device must not be shown as being configured.
    if (!port.SendConfiguration()) {
        Refuse(UnsentSettingsRefusal(current->GetKey()), this);
        return;
    }
    // The device is marked as configuring only once the port has accepted the request, and the
    // main window is refreshed to show it.
    current->status = NAS_CONFIGURING;
    port.RefreshMainWindow();
    EndModal(0);
}

void Lodestar_ConfigDlg::WritePort(NAS& edit, int chosen)
{
    const bool automatic = autoIPRadio->GetValue();
    // Port 1 keeps the fields' text as typed. Port 2 stores numeric addresses, where an empty
    // field becomes 0 through FieldAddress.
    if (chosen == 1) {
        edit.ip1 = ipField->GetValue();
        edit.mask1 = maskField->GetValue();
        edit.gateway1 = gatewayField->GetValue();
        edit.lan1Dhcp = automatic;
    } else {
        edit.SetIP2Addr(FieldAddress(ipField->GetValue()));
        edit.SetMask2Addr(FieldAddress(maskField->GetValue()));
        edit.SetGateway2Addr(FieldAddress(gatewayField->GetValue()));
        edit.lan2Dhcp = automatic;
    }
}

void Lodestar_ConfigDlg::WriteEditCopy(const wxString& adminPassword)
{
    NAS& edit = port.EditDevice();
    WritePort(edit, ChosenPort(*port.CurrentDevice()));
    edit.hostName = serverNameField->GetValue();
    // The DHCP DNS flag is taken straight from its radio, whatever the address mode.
    edit.dnsFromDhcp = dhcpDNSRadio->GetValue();
    edit.dns1 = dns1Field->GetValue();
    edit.dns2 = dns2Field->GetValue();
    edit.SetLoginPassword(adminPassword);
    edit.pppoeEnable = pppoeCheck->GetValue() ? 1 : 0;
    // With PPPoE off, the edit copy keeps its earlier PPPoE user and password; only the enable
    // flag changes.
    if (pppoeCheck->GetValue()) {
        edit.SetPPPoEUser(pppoeUserField->GetValue());
        edit.SetPPPoEPassword(pppoePasswordField->GetValue());
    }
    // A selection of -1 (none) is clamped to 0, so the first table row is sent rather than an
    // index outside the table.
    const TimeZoneInfo& zone = TimeZoneTable[std::max(timeZoneChoice->GetSelection(), 0)];
    edit.SetTZCity(zone.displayName);
    edit.SetTZData(zone.zoneName);
    edit.SetTZValue(zone.offsetText);
    // Date and time come from this computer's clock, as year-month-day and 24-hour
    // hours:minutes:seconds.
    edit.SetCurDate(wxDateTime::Now().Format("%Y-%m-%d"));
    edit.SetCurTime(wxDateTime::Now().Format("%H:%M:%S"));
}

void Lodestar_ConfigDlg::OnCancel(wxCommandEvent&)
{
    EndModal(1);
}

void Lodestar_ConfigDlg::AutoIP()
{
    ipField->Disable();
    maskField->Disable();
    gatewayField->Disable();
    dhcpDNSRadio->Enable();
    manualDNSRadio->Enable();
}

void Lodestar_ConfigDlg::ManualIP()
{
    ipField->Enable();
    maskField->Enable();
    gatewayField->Enable();
    // Manual addressing leaves only the manual DNS radio usable, and selects it.
    dhcpDNSRadio->Disable();
    manualDNSRadio->Enable();
    manualDNSRadio->SetValue(true);
    EnableDNSFields(true);
}

void Lodestar_ConfigDlg::EnableDNSFields(bool enable)
{
    dns1Field->Enable(enable);
    dns2Field->Enable(enable);
}

void Lodestar_ConfigDlg::EnablePPPoEFields()
{
    const bool enable = pppoeCheck->GetValue();
    pppoeUserField->Enable(enable);
    pppoePasswordField->Enable(enable);
    pppoeVerifyField->Enable(enable);
}

void Lodestar_ConfigDlg::OnAutoIP(wxCommandEvent&)
{
    AutoIP();
}

void Lodestar_ConfigDlg::OnManualIP(wxCommandEvent&)
{
    ManualIP();
}

void Lodestar_ConfigDlg::OnDhcpDNS(wxCommandEvent&)
{
    EnableDNSFields(false);
}

void Lodestar_ConfigDlg::OnManualDNS(wxCommandEvent&)
{
    EnableDNSFields(true);
}

void Lodestar_ConfigDlg::OnPPPoECheck(wxCommandEvent&)
{
    EnablePPPoEFields();
}

void Lodestar_ConfigDlg::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(SeparatorColour, 1, wxPENSTYLE_SOLID));
    // Above the buttons, wherever the layout put them.
    const int y = FindWindow(ApplyId)->GetPosition().y - 15;
    dc.DrawLine(10, y, GetClientSize().x - 16, y);
}
