/*
 * The page after login chooses between the default and the manual wizard path, and each choice
 * relinks the page chain. The default path fills the edit copy with DHCP addressing, a model-based
 * host name, no PPPoE, a volume by disk count and the computer's time zone. It then sends the
 * network settings and starts the network check's wait. The manual path marks the volume
 * unchanged, loads the address page from the device and links a longer chain. That chain includes
 * the volume page only when the device reports disks. Both paths number the remaining pages'
 * steps.
 */
#include "wizard/LodestarInitWiz_WizType.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "discovery/TimeZoneTable.h"
#include "shell/Lodestar_MainDlg.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"

namespace {

using Wiz = Lodestar_MainDlg::Wiz;

// Background of the two radios so they blend with the page.
const wxColour PageColour(227, 236, 241);

// The model that keeps its volume whatever the default path says.
const char* const KeepVolumeModel = "Avocet61";

// The device's text of a disk size: its leading digits, 0 without any.
unsigned long LeadingNumber(const wxString& text)
{
    unsigned long number = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            break;
        // For "931.5G" the loop stops at '.', giving 931; for "" or "abc" it gives 0.
        number = number * 10 + (c.GetValue() - '0');
    }
    return number;
}

} // namespace

LodestarInitWiz_WizType::LodestarInitWiz_WizType(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    PageButtonMask = NextBit | CancelBit;
    // The radios carry no label; the static texts beside them hold the descriptions.
    defaultRadio = new wxRadioButton(this, ID_Default, wxEmptyString, wxPoint(15, 100), wxDefaultSize, wxRB_GROUP);
    defaultRadio->SetBackgroundColour(PageColour);
    manualRadio = new wxRadioButton(this, ID_Manual, wxEmptyString, wxPoint(15, 200));
    manualRadio->SetBackgroundColour(PageColour);
    defaultRadio->SetValue(true);
    defaultText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(40, 100), wxSize(590, 200),
                                   wxST_NO_AUTORESIZE);
    defaultText->SetFont(pageFont);
    manualText = new wxStaticText(this, wxID_ANY, _("Manual Configuration\nStep by step configuration."),
                                  wxPoint(40, 200), wxSize(590, 50), wxST_NO_AUTORESIZE);
    manualText->SetFont(pageFont);
}

wxString LodestarInitWiz_WizType::DefaultHostName(const wxString& model)
{
    // Only this one model text changes, its space becoming a hyphen; every other model is returned
    // as it is.
    return model == "Avocet23 v2" ? wxString("Avocet23-v2") : model;
}

void LodestarInitWiz_WizType::OnInitDialog(wxInitDialogEvent& event)
{
    SetPageTitle(_("Choose a wizard type"));
    SetDescription(_("Choose one wizard type from the following options:"));
    PageButtonMask = NextBit | CancelBit;
    const wxString format = _("Default Configuration") + "\n" +
                            _("Automatically apply the following settings / actions to the NAS.") + "\n\n - " +
                            _("A default system name: %s.") + "\n - " + _("Your computer timezone.") + "\n - " +
                            _("Your computer network configuration as network settings.") + "\n";
    const NAS* current = Controller().currentDevice;
    // Without a device the model is empty, so the name shown is empty.
    const wxString name = DefaultHostName(current ? current->GetModID() : wxString());
    // The model name is the device's text: shown as it is, no mnemonics.
    defaultText->SetLabelText(wxString::Format(format, name));
    LodestarInitWiz_PageBase::OnInitDialog(event);
}

void LodestarInitWiz_WizType::OnNext(wxCommandEvent& event)
{
    // Only the default path can keep the user on this page; the manual path always moves on.
    if (defaultRadio->GetValue()) {
        if (!TakeDefaultPath())
            return;
    } else if (manualRadio->GetValue()) {
        TakeManualPath();
    }
    LodestarInitWiz_PageBase::OnNext(event);
}

bool LodestarInitWiz_WizType::TakeDefaultPath()
{
    LodestarController& controller = Controller();
    if (!controller.currentDevice || !controller.editDevice)
        return false;
    // The chain is relinked before sending, so it stays relinked even when the send fails and the
    // user stays here.
    LinkDefaultPath();
    FillDefaultSettings(*controller.editDevice, *controller.currentDevice);
    if (!controller.SendConfigNetwork(*controller.editDevice)) {
        Warn(_("The settings could not be sent to the device."));
        return false;
    }
    MainWindow().checkNetPage->StartWait();
    return true;
}

void LodestarInitWiz_WizType::LinkDefaultPath()
{
    Lodestar_MainDlg& main = MainWindow();
    LinkChain({this, main.checkNetPage, main.WizardPage(Wiz::Passwd), main.WizardPage(Wiz::Confirm),
               main.WizardPage(Wiz::GoSetup), main.WizardPage(Wiz::Final)});
    // Three numbered steps. Pages in the chain without an entry keep their step.
    SetSteps({{Wiz::CheckNet, 1}, {Wiz::Passwd, 2}, {Wiz::Confirm, 3}}, 3);
}

void LodestarInitWiz_WizType::SetSteps(std::initializer_list<std::pair<Lodestar_MainDlg::Wiz, int>> steps,
                                       int total)
{
    // Pages the main window does not return are skipped.
    for (const auto& [which, step] : steps)
        if (LodestarInitWiz_PageBase* page = MainWindow().WizardPage(which))
            page->SetStep(step, total);
}

void LodestarInitWiz_WizType::FillDefaultSettings(NAS& settings, const NAS& current)
{
    // Addresses are cleared because both address and DNS come from DHCP.
    settings.ip1 = settings.mask1 = settings.gateway1 = wxString();
    settings.lan1Dhcp = 1;
    settings.dnsFromDhcp = 1;
    settings.dns1 = settings.dns2 = wxString();
    settings.hostName = DefaultHostName(current.GetModID());
    settings.pppoeEnable = 0;
    settings.SetPPPoEUser(wxString());
    settings.SetPPPoEPassword(wxString());
    ApplyDefaultVolume(settings, current);
    // The computer's zone is selected in the general page's list, whose
    // entry the Confirm page shows, so summary and request agree.
    int row = FindLocalTimeZoneRow();
    if (LodestarInitWiz_General* general = MainWindow().generalPage) {
        general->SelectLocalTimeZone();
        row = general->GetTimeZoneRow();
    }
    // The row indexes TimeZoneTable; its display name becomes the city and its zone name the zone
    // data.
    const TimeZoneInfo& zone = TimeZoneTable[row];
    settings.SetTZCity(zone.displayName);
    settings.SetTZData(zone.zoneName);
}

void LodestarInitWiz_WizType::ApplyDefaultVolume(NAS& settings, const NAS& current)
{
    // The model is read from the edit copy, not from the current device.
    if (settings.GetModID() == KeepVolumeModel) {
        settings.SetRAIDType(NoVolumeChange);
        return;
    }
    struct Volume {
        const char* disk;
        const char* raidType;
    };
    // A disk count other than 1 or 2 leaves disk and RAID type empty, while the other volume
    // fields are still set. Example: one disk whose first size reads "0" uses disk2.
    Volume volume{"", ""};
    if (current.hdAmount == 1)
        volume = LeadingNumber(current.GetDisk1Size()) != 0 ? Volume{"disk1", "Individual JBOD"}
                                                            : Volume{"disk2", "Individual JBOD"};
    else if (current.hdAmount == 2)
        volume = {"disk1 disk2", "RAID1"};
    settings.SetDevNode("/dev/md0");
    settings.SetDisk(volume.disk);
    settings.SetInterface("Internal");
    settings.SetFSType("XFS");
    settings.SetRAIDType(volume.raidType);
}

void LodestarInitWiz_WizType::TakeManualPath()
{
    LodestarController& controller = Controller();
    Lodestar_MainDlg& main = MainWindow();
    // The volume is marked unchanged first; the volume page's Next overwrites this when it is in
    // the chain.
    if (controller.editDevice)
        controller.editDevice->SetRAIDType(NoVolumeChange);
    const bool disks = controller.currentDevice && controller.currentDevice->hdAmount >= 1;
    // Reloaded on every manual choice, so values typed on an earlier pass give way to the
    // device's.
    main.setupEthPage->LoadFromDevice();
    // When the device reports no disks, no page is passed in the volume page's place.
    LinkChain({this, main.setupEthPage, main.pppoePage, main.checkNetPage,
               disks ? main.WizardPage(Wiz::Vol) : nullptr, main.WizardPage(Wiz::Passwd),
               main.WizardPage(Wiz::General), main.WizardPage(Wiz::Confirm), main.WizardPage(Wiz::GoSetup),
               main.WizardPage(Wiz::Final)});
    // Back from the page after the check returns to the address settings.
    main.checkNetPage->prevPage = main.setupEthPage;
    // Address, PPPoE and check share step 1 of 4.
    SetSteps({{Wiz::SetupEth, 1}, {Wiz::PPPoE, 1}, {Wiz::CheckNet, 1}, {Wiz::Passwd, 2}, {Wiz::General, 3},
              {Wiz::Confirm, 4}},
             4);
}
