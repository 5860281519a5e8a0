/*
 * Edits the first LAN port's address, mask, gateway and DNS servers for the manual path. The
 * constructor builds the controls at fixed positions and starts in automatic-address, DHCP-DNS
 * mode. LoadFromDevice copies the current device's values into the fields and sets the radios
 * through the same handlers a click would use. On Next, CheckFields passes the typed values to
 * NetworkSettingsRefusal. A refusal is shown and focuses its field; with none, StoreFields copies
 * the values into the controller's edit copy and the base class moves on. The handlers keep one
 * rule: a manual address always means manual DNS.
 */
#include "wizard/LodestarInitWiz_SetupEth.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/SettingsRefusal.h"

wxBEGIN_EVENT_TABLE(LodestarInitWiz_SetupEth, LodestarInitWiz_PageBase)
    EVT_RADIOBUTTON(LodestarInitWiz_SetupEth::ID_AutoIP, LodestarInitWiz_SetupEth::OnAutoIP)
    EVT_RADIOBUTTON(LodestarInitWiz_SetupEth::ID_ManualIP, LodestarInitWiz_SetupEth::OnManualIP)
    EVT_RADIOBUTTON(LodestarInitWiz_SetupEth::ID_DnsFromDhcp, LodestarInitWiz_SetupEth::OnDnsFromDhcp)
    EVT_RADIOBUTTON(LodestarInitWiz_SetupEth::ID_ManualDns, LodestarInitWiz_SetupEth::OnManualDns)
wxEND_EVENT_TABLE()

namespace {

const wxSize FieldSize(176, 21);
// GTK draws its radio indicator taller than 15 pixels; the height is left
// to the toolkit, the rows are 25 pixels apart.
const wxSize RadioSize(250, -1);
// An address equal to this counts as unreachable without asking the controller.
const wxString NoAddress = "0.0.0.0";

// Which field each refusal of the network checks is about.
struct RefusalFocus {
    // Compared with the untranslated refusal text, so it must match NetworkSettingsRefusal's
    // wording exactly.
    const char* message;
    int field;
};
// A refusal whose text is not in this table is still shown, but it moves the focus nowhere.
const RefusalFocus RefusalFields[] = {
    {"Please enter IP address.", LodestarInitWiz_SetupEth::ID_Address},
    {"Incorrect IP address setting.", LodestarInitWiz_SetupEth::ID_Address},
    {"Please enter Subnet Mask.", LodestarInitWiz_SetupEth::ID_Mask},
    {"Incorrect IP Subnet Mask setting.", LodestarInitWiz_SetupEth::ID_Mask},
    {"Please enter Gateway address.", LodestarInitWiz_SetupEth::ID_Gateway},
    {"Incorrect Gateway setting.", LodestarInitWiz_SetupEth::ID_Gateway},
    {"Please enter Primary DNS.", LodestarInitWiz_SetupEth::ID_Dns1},
    {"Incorrect Primary DNS setting.", LodestarInitWiz_SetupEth::ID_Dns1},
    {"Incorrect Secondary DNS setting.", LodestarInitWiz_SetupEth::ID_Dns2},
};

} // namespace

LodestarInitWiz_SetupEth::LodestarInitWiz_SetupEth(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    SetPageTitle(_("Setup Network"));
    SetDescription(_("Enable PPPoE connection when your Internet Service Provider(ISP) requires a user name and "
                     "password. Besides, if your ISP does not offer you any specific IP address, getting IP address "
                     "automatically would be the option in most case."));
    // The controls must exist before the radios are set and the handlers run.
    PageButtonMask = DefaultButtons;
    CreateControls();
    autoIPRadio->SetValue(true);
    dnsFromDhcpRadio->SetValue(true);
    // The handlers ignore their event, so an empty one lets the constructor reuse OnAutoIP. That
    // call disables the address fields and enables both DNS radios; the DNS fields are then
    // disabled to match the selected DHCP DNS choice.
    wxCommandEvent event;
    OnAutoIP(event);
    EnableDnsFields(false);
}

void LodestarInitWiz_SetupEth::CreateControls()
{
    AddLabel(_("IP Address:"), wxPoint(15, 110));
    // wxRB_GROUP starts a new group, so the two address radios and the two DNS radios each select
    // independently of the other pair.
    autoIPRadio = AddRadio(ID_AutoIP, _("Automatically get IP address"), wxPoint(95, 110), wxRB_GROUP);
    manualIPRadio = AddRadio(ID_ManualIP, _("Manually assignIP address"), wxPoint(95, 135));
    AddLabel(_("IP Address:"), wxPoint(113, 160));
    addressField = AddField(ID_Address, wxPoint(303, 160));
    AddLabel(_("Subnet Mask:"), wxPoint(113, 185));
    maskField = AddField(ID_Mask, wxPoint(303, 185));
    AddLabel(_("Default Gateway:"), wxPoint(113, 210));
    gatewayField = AddField(ID_Gateway, wxPoint(303, 210));
    AddLabel(_("DNS:"), wxPoint(15, 240));
    dnsFromDhcpRadio = AddRadio(ID_DnsFromDhcp, _("Use from DHCP server"), wxPoint(95, 240), wxRB_GROUP);
    manualDnsRadio = AddRadio(ID_ManualDns, _("Manually assign DNS server"), wxPoint(95, 265));
    AddLabel(_("Primary DNS Server:"), wxPoint(113, 290));
    dns1Field = AddField(ID_Dns1, wxPoint(303, 290));
    AddLabel(_("Secondary DNS Server:"), wxPoint(113, 315));
    dns2Field = AddField(ID_Dns2, wxPoint(303, 315));
}

void LodestarInitWiz_SetupEth::AddLabel(const wxString& text, const wxPoint& position)
{
    auto* label = new wxStaticText(this, wxID_ANY, text, position);
    label->SetFont(pageFont);
    label->SetSize(label->GetBestSize());
}

wxRadioButton* LodestarInitWiz_SetupEth::AddRadio(int id, const wxString& label, const wxPoint& position,
                                                  long style)
{
    auto* radio = new wxRadioButton(this, id, label, position, RadioSize, style);
    radio->SetFont(pageFont);
    return radio;
}

wxTextCtrl* LodestarInitWiz_SetupEth::AddField(int id, const wxPoint& position)
{
    auto* field = new wxTextCtrl(this, id, wxEmptyString, position, FieldSize);
    field->SetFont(pageFont);
    return field;
}

void LodestarInitWiz_SetupEth::EnableAddressFields(bool enable)
{
    addressField->Enable(enable);
    maskField->Enable(enable);
    gatewayField->Enable(enable);
}

void LodestarInitWiz_SetupEth::EnableDnsFields(bool enable)
{
    dns1Field->Enable(enable);
    dns2Field->Enable(enable);
}

void LodestarInitWiz_SetupEth::OnAutoIP(wxCommandEvent&)
{
    // Both values are set explicitly because this also runs from code, not only from a click.
    manualIPRadio->SetValue(false);
    autoIPRadio->SetValue(true);
    EnableAddressFields(false);
    // Re-enables the DHCP DNS radio that OnManualIP disabled. The DNS selection and its fields are
    // left alone, so after a manual pass the manual DNS choice stays selected with its fields
    // enabled.
    dnsFromDhcpRadio->Enable();
    manualDnsRadio->Enable();
}

void LodestarInitWiz_SetupEth::OnManualIP(wxCommandEvent&)
{
    manualIPRadio->SetValue(true);
    autoIPRadio->SetValue(false);
    EnableAddressFields(true);
    // A fixed address cannot take its DNS servers from DHCP.
    dnsFromDhcpRadio->Disable();
    manualDnsRadio->Enable();
    // Selecting manual DNS clears the DHCP DNS radio in the same group.
    manualDnsRadio->SetValue(true);
    EnableDnsFields(true);
}

void LodestarInitWiz_SetupEth::OnDnsFromDhcp(wxCommandEvent&)
{
    EnableDnsFields(false);
}

void LodestarInitWiz_SetupEth::OnManualDns(wxCommandEvent&)
{
    EnableDnsFields(true);
}

void LodestarInitWiz_SetupEth::LoadFromDevice()
{
    LodestarController& controller = Controller();
    const NAS* current = controller.currentDevice;
    // Without a current device the fields keep whatever they held.
    if (!current)
        return;
    const auto reachable = [&controller](const wxString& address) {
        return address != NoAddress && controller.IsReachable(address);
    };
    const bool port2 = !reachable(current->GetIP1()) && reachable(current->GetIP2());
    addressField->ChangeValue(port2 ? current->GetIP2() : current->GetIP1());
    maskField->ChangeValue(port2 ? current->GetMask2() : current->GetMask1());
    gatewayField->ChangeValue(port2 ? current->GetGateway2() : current->GetGateway1());
    // The DNS servers are per device, not per port, so they come from the same getters either way.
    dns1Field->ChangeValue(current->GetDNS1());
    dns2Field->ChangeValue(current->GetDNS2());
    // ChangeValue sets the text without a text event. The mode is then chosen by lan1Dhcp, even
    // when port 2's values are shown.
    wxCommandEvent event;
    if (current->lan1Dhcp) {
        OnAutoIP(event);
        // Only in automatic mode does the device's DNS flag pick the DNS radio. OnManualIP forces
        // manual DNS.
        dnsFromDhcpRadio->SetValue(current->dnsFromDhcp);
        manualDnsRadio->SetValue(!current->dnsFromDhcp);
        EnableDnsFields(!current->dnsFromDhcp);
    } else {
        OnManualIP(event);
    }
}

bool LodestarInitWiz_SetupEth::CheckFields()
{
    NetworkSettingsInput input;
    input.manualAddress = manualIPRadio->GetValue();
    input.manualDNS = manualDnsRadio->GetValue();
    input.address = addressField->GetValue();
    input.mask = maskField->GetValue();
    input.gateway = gatewayField->GetValue();
    input.dns1 = dns1Field->GetValue();
    input.dns2 = dns2Field->GetValue();
    // An empty refusal means every entry is accepted.
    const wxString refusal = NetworkSettingsRefusal(input);
    if (refusal.empty())
        return true;
    // The refusal is translated only for display. The untranslated text is what the table is
    // matched against.
    Warn(wxGetTranslation(refusal));
    for (const RefusalFocus& entry : RefusalFields)
        if (refusal == entry.message)
            FindWindow(entry.field)->SetFocus();
    return false;
}

void LodestarInitWiz_SetupEth::OnNext(wxCommandEvent& event)
{
    if (!CheckFields())
        return;
    // Fields are stored only after the checks pass, so the edit copy never receives refused
    // entries from this page.
    StoreFields();
    LodestarInitWiz_PageBase::OnNext(event);
}

// The texts of disabled fields are stored too: the device reads the
// addresses only where its flags say so.
void LodestarInitWiz_SetupEth::StoreFields()
{
    NAS* settings = Controller().editDevice.get();
    // Without an edit copy nothing is stored, yet OnNext still moves on.
    if (!settings)
        return;
    settings->ip1 = addressField->GetValue();
    settings->mask1 = maskField->GetValue();
    settings->gateway1 = gatewayField->GetValue();
    // The radio states become the device's flags: a selected automatic-address radio sets
    // lan1Dhcp.
    settings->lan1Dhcp = autoIPRadio->GetValue();
    settings->dnsFromDhcp = dnsFromDhcpRadio->GetValue();
    settings->dns1 = dns1Field->GetValue();
    settings->dns2 = dns2Field->GetValue();
}
