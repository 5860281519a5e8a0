/*
 * Shows one device at a time in a shaped, self-painted window and launches tools for it.
 * UpdateInfo does the work: it classifies the model, rebuilds the configuration menu, hides every
 * tool, and then either shows the waiting state or fills in the device's texts, capacity, tool
 * grid, picture and disk state. While the device has no hostname, a one-second timer counts ticks,
 * and past WaitTickLimit it gives up and returns to the seeker. Every command goes through
 * CommandDevice. It needs SetTools to have supplied all three collaborators, and it needs the
 * button or menu item to be shown and enabled. The wizard pages are built on first use and kept
 * for later runs.
 */
#include "shell/Lodestar_MainDlg.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/ArialFont.h"
#include "shell/DeviceCapacity.h"
#include "shell/DeviceStatusName.h"
#include "shell/LanguageFlags.h"
#include "shell/LayoutFitter.h"
#include "shell/LodestarMainTools.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/ModelPicture.h"
#include "shell/PngResource.h"
#include "shell/ToolMessageBox.h"
#include "shell/UploaderWindows.h"
#include "shell/WindowPresence.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"
#include "wizard/LodestarInitWiz_Start.h"
#include "wizard/LodestarInitWiz_Vol.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Background colour for every control placed on the painted picture, so that controls blend into
// it.
const wxColour PanelColour(226, 236, 240);
const wxColour LineColour(197, 207, 209);
// Status text is green for a good status and red for every other status (PaintDeviceTexts).
const wxColour OnlineColour(0, 128, 0);
const wxColour OfflineColour(128, 0, 0);

// Each name is framed by bars so that only whole names match. "Avocet2" is not found, because
// "|Avocet2|" does not occur, and "Avocet22" does not match "Avocet22S".
const char* const ClassicModels =
    "|Avocet23 v2|Avocet23|Avocet22S|Avocet22|Avocet21S|Avocet21a|Avocet21|Avocet-32|Avocet-31|Petrel|Avocet13|Avocet12|";
// The classic models that have no cloud portal: the classic list without the
// two Avocet23 entries.
const char* const NonCloudModels =
    "|Avocet22S|Avocet22|Avocet21S|Avocet21a|Avocet21|Avocet-32|Avocet-31|Petrel|Avocet13|Avocet12|";

// Wraps the model in bars before searching. An empty model looks for "||", which neither list
// contains, so it counts as not listed.
bool InModelList(const char* list, const wxString& model)
{
    return wxString(list).Find("|" + model + "|") != wxNOT_FOUND;
}

// id keys the tools map. stem names "resource/tool/<stem>.png" and its optional "_on.png" hover
// image. label is the untranslated text, translated when the label is created.
struct ToolInfo {
    int id;
    const char* stem;
    const char* label;
};

// Every tool of the grid; the first one's label depends on the model.
const ToolInfo ToolTable[] = {
    {Lodestar_MainDlg::ID_Desktop, "mediaplay", wxTRANSLATE("Media Player")},
    {Lodestar_MainDlg::ID_Ferry, "ferry", wxTRANSLATE("Ferry")},
    {Lodestar_MainDlg::ID_NetworkDrive, "networkdrive", wxTRANSLATE("Network Drive")},
    {Lodestar_MainDlg::ID_SharedFolder, "sharedfolder", wxTRANSLATE("Shared Folder")},
    {Lodestar_MainDlg::ID_EMule, "emule", wxTRANSLATE("eMule")},
    {Lodestar_MainDlg::ID_PyLoad, "pyload", wxTRANSLATE("pyLoad")},
    {Lodestar_MainDlg::ID_P2PDownload, "btdownload", wxTRANSLATE("P2P Download")},
    {Lodestar_MainDlg::ID_WordPress, "wordpress", wxTRANSLATE("WordPress")},
    {Lodestar_MainDlg::ID_Gallery, "gallery", wxTRANSLATE("Gallery")},
    {Lodestar_MainDlg::ID_Smart, "smart", wxTRANSLATE("SMART")},
    {Lodestar_MainDlg::ID_Dropbox, "dropbox", wxTRANSLATE("Dropbox")},
    {Lodestar_MainDlg::ID_Skyvault, "skyvault", wxTRANSLATE("Skyvault")},
};

// The tools that disks and volume decide; the package tools follow status.
const int BaseTools[] = {
    Lodestar_MainDlg::ID_Desktop,      Lodestar_MainDlg::ID_Ferry,   Lodestar_MainDlg::ID_NetworkDrive,
    Lodestar_MainDlg::ID_SharedFolder, Lodestar_MainDlg::ID_P2PDownload, Lodestar_MainDlg::ID_Dropbox,
    Lodestar_MainDlg::ID_Skyvault,
};

// Installed packages that bring a tool of their own (whole, case-sensitive
// names as the device reports them).
struct PackageTool {
    const char* package;
    int id;
};
// Matching in LayOutTools is exact string equality. Tools are placed in the order of the device's
// package list, not the order of this table.
const PackageTool PackageTools[] = {
    {"eMule", Lodestar_MainDlg::ID_EMule},         {"pyLoad", Lodestar_MainDlg::ID_PyLoad},
    {"SMART", Lodestar_MainDlg::ID_Smart},         {"WordPress", Lodestar_MainDlg::ID_WordPress},
    {"gallery", Lodestar_MainDlg::ID_Gallery},
};

// The tools and the menu entry that open a page of the device's web
// interface after a web login.
struct WebToolCommand {
    int id;
    WebTool tool;
};
// Every id here is routed to OnWebTool by the event table, including the Administration menu
// entry. Each id appears once, so a command opens at most one page.
const WebToolCommand WebToolCommands[] = {
    {Lodestar_MainDlg::ID_Desktop, WebTool::Desktop},
    {Lodestar_MainDlg::ID_EMule, WebTool::EMule},
    {Lodestar_MainDlg::ID_PyLoad, WebTool::PyLoad},
    {Lodestar_MainDlg::ID_P2PDownload, WebTool::P2PDownload},
    {Lodestar_MainDlg::ID_WordPress, WebTool::WordPress},
    {Lodestar_MainDlg::ID_Gallery, WebTool::Gallery},
    {Lodestar_MainDlg::ID_Smart, WebTool::Smart},
    {Lodestar_MainDlg::ID_Dropbox, WebTool::Dropbox},
    {Lodestar_MainDlg::ID_MenuAdministration, WebTool::Administration},
};

// Tools that a device still busy or unreachable can serve.
const int ToolsWhileBusy[] = {
    Lodestar_MainDlg::ID_Ferry,
    Lodestar_MainDlg::ID_NetworkDrive,
    Lodestar_MainDlg::ID_SharedFolder,
};

// Top-left slot of the tool grid. AdvanceToolPosition moves right by toolStep and drops a row of
// ToolRowHeight once x passes ToolRowEnd.
const wxPoint ToolGridStart(54, 331);
// Base column width, or ToolStepLongLabels when LanguageFlags::longLabels is set. WrapToolLabels
// may widen it further.
constexpr int ToolStep = 97;
constexpr int ToolStepLongLabels = 116;
// Room between the "Configuration" caption and its arrow.
constexpr int ArrowGap = 6;
// Room kept between the labels of neighbouring tools.
constexpr int ToolLabelGap = 2;
constexpr int ToolRowHeight = 107;
constexpr int ToolRowEnd = 636;
// A row restarts at ToolGridStart.x only while the new y stays at or below this value.
constexpr int LastToolRow = 438;
// Top of the model picture; the seeker button goes 40 pixels below the picture's bottom.
constexpr int PictureTop = 95;

// The "Configuration" caption, inclusive bounds in window coordinates.
constexpr int CaptionLeft = 34, CaptionRight = 134, CaptionTop = 53, CaptionBottom = 72;

// A label as wide as its text in its own font. The toolkit may size a label
// before its font takes effect, which would cut the text short.
void FitLabel(wxStaticText* label)
{
    wxSize size = label->GetBestSize();
    // IncTo keeps the larger value of each dimension, so the label is never narrower than its text
    // plus 2 pixels, nor smaller than its best size.
    size.IncTo(label->GetTextExtent(label->GetLabel()) + wxSize(2, 0));
    label->SetSize(size);
}

// A button on the painted background grows to what its text needs around
// the point it is anchored by (its centre, or its right edge), so that it
// stays where the background expects it.
enum class Anchor { Centre, Right };
void GrowButton(wxButton* button, Anchor anchor)
{
    const wxRect rect = button->GetRect();
    const wxSize need = LayoutFitter::NeededSize(button);
    // Centre keeps the midpoint. For x 100, width 100 and need 120, x becomes 90 and the centre
    // stays at 150. Right keeps the right edge. For x 561, width 175 and need 190, x becomes 736 -
    // 190 = 546. Height is always grown about the vertical centre.
    const int x = anchor == Anchor::Centre ? rect.x - (need.x - rect.width) / 2 : rect.GetRight() + 1 - need.x;
    button->SetSize(x, rect.y - (need.y - rect.height) / 2, need.x, need.y);
}

bool Contains(const int* first, const int* last, int id)
{
    // Searches the half-open range [first, last).
    return std::find(first, last, id) != last;
}

} // namespace

// Exact member of the classic list; both Avocet23 entries count.
bool IsClassicModel(const wxString& model)
{
    return InModelList(ClassicModels, model);
}

// Anything outside the non-cloud list is a cloud model. That includes both Avocet23 entries,
// unknown models and an empty model.
bool IsCloudModel(const wxString& model)
{
    return !InModelList(NonCloudModels, model);
}

// All web-page buttons share OnWebTool, which finds the page by id. ID_Picture has no handler
// here.
wxBEGIN_EVENT_TABLE(Lodestar_MainDlg, wxDialog)
    EVT_PAINT(Lodestar_MainDlg::OnPaint)
    EVT_INIT_DIALOG(Lodestar_MainDlg::OnInitDialog)
    EVT_KEY_DOWN(Lodestar_MainDlg::OnKeyDown)
    EVT_CHAR_HOOK(Lodestar_MainDlg::OnCharHook)
    EVT_CLOSE(Lodestar_MainDlg::OnClose)
    EVT_LEFT_DOWN(Lodestar_MainDlg::OnLeftDown)
    EVT_LEFT_UP(Lodestar_MainDlg::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(Lodestar_MainDlg::OnCaptureLost)
    EVT_MOTION(Lodestar_MainDlg::OnMotion)
    EVT_TIMER(Lodestar_MainDlg::ID_WaitTimer, Lodestar_MainDlg::OnTimer)
    EVT_BUTTON(Lodestar_MainDlg::ID_Seeker, Lodestar_MainDlg::OnSeeker)
    EVT_BUTTON(Lodestar_MainDlg::ID_Close, Lodestar_MainDlg::OnCloseButton)
    EVT_BUTTON(Lodestar_MainDlg::ID_Configuration, Lodestar_MainDlg::OnConfigButton)
    EVT_BUTTON(Lodestar_MainDlg::ID_RunWizard, Lodestar_MainDlg::OnRunWizard)
    EVT_BUTTON(Lodestar_MainDlg::ID_Help, Lodestar_MainDlg::OnHelp)
    EVT_BUTTON(Lodestar_MainDlg::ID_Desktop, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_EMule, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_PyLoad, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_P2PDownload, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_WordPress, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_Gallery, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_Smart, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_Dropbox, Lodestar_MainDlg::OnWebTool)
    EVT_BUTTON(Lodestar_MainDlg::ID_NetworkDrive, Lodestar_MainDlg::OnNetworkDrive)
    EVT_BUTTON(Lodestar_MainDlg::ID_SharedFolder, Lodestar_MainDlg::OnSharedFolder)
    EVT_BUTTON(Lodestar_MainDlg::ID_Ferry, Lodestar_MainDlg::OnFerry)
    EVT_BUTTON(Lodestar_MainDlg::ID_Skyvault, Lodestar_MainDlg::OnSkyvault)
    EVT_MENU(Lodestar_MainDlg::ID_MenuWizard, Lodestar_MainDlg::OnMenuWizard)
    EVT_MENU(Lodestar_MainDlg::ID_MenuSettings, Lodestar_MainDlg::OnMenuSettings)
    EVT_MENU(Lodestar_MainDlg::ID_MenuAdministration, Lodestar_MainDlg::OnWebTool)
wxEND_EVENT_TABLE()

Lodestar_MainDlg::Lodestar_MainDlg(LodestarController& controller)
    : wxDialog(nullptr, ID_Dialog, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE | wxWANTS_CHARS | wxFRAME_SHAPED),
      controller(controller),
      timer(this, ID_WaitTimer)
{
    // The background bitmap sets the client size; without it the window keeps its default size.
    background = LoadPngResource("resource/main_bg.png");
    if (background.IsOk())
        SetClientSize(background.GetWidth(), background.GetHeight());
    SetBackgroundColour(PanelColour);
    // Default picture, replaced by LoadModelPicture when a model-specific picture loads.
    pictureBitmap = LoadPngResource("resource/avocet23_p.png");
    helpBitmap = LoadPngResource("resource/hk_help.png");
    arrowBitmap = LoadPngResource("resource/arrow_down.png");

    // Order matters. CreateControls uses helpBitmap and pictureBitmap, loaded just above.
    // CreateConfigMenu must run before anything calls UpdateInfo, which uses configMenu.
    CreateControls();
    CreateTools();
    CreateConfigMenu();

    // The icon is set only when the file is present; otherwise the window keeps the toolkit's
    // default.
    if (wxFileExists("resource/icons/AppIcon.ico"))
        SetIcon(wxIcon("resource/icons/AppIcon.ico", wxBITMAP_TYPE_ICO));
    SetTitle("Lodestar");
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    Refresh();
}

// Remove detaches an item without deleting it. Items left out by RebuildConfigMenu are deleted
// here, and the items still appended are deleted with the menu. The menu is only used with
// PopupMenu, so this window deletes it.
Lodestar_MainDlg::~Lodestar_MainDlg()
{
    // Items taken out of the menu are ours; those in it go with the menu.
    for (wxMenuItem* item : {menuWizardItem, menuSettingsItem, menuAdminItem})
        if (!configMenu->FindChildItem(item->GetId()))
            delete item;
    delete configMenu;
}

void Lodestar_MainDlg::CreateControls()
{
    // Starting rectangle only. ShowPicture later moves the button below the picture, and its
    // rectangle is the reference for centring the picture and the title.
    seekerButton = new wxButton(this, ID_Seeker, _("NAS Seeker"), wxPoint(100, 230), wxSize(100, 24));
    seekerButton->SetFont(ArialFont(9));
    GrowButton(seekerButton, Anchor::Centre);
    seekerButton->SetCursor(wxCURSOR_HAND);

    const bool russian = LanguageFlags::russian;
    // Both layouts end at x 735 (594 + 142 and 561 + 175). GrowButton with Anchor::Right keeps
    // that edge when the text needs more width.
    wizardButton = new wxButton(this, ID_RunWizard, _("Run Initialization Wizard"),
                                russian ? wxPoint(594, 179) : wxPoint(561, 179),
                                russian ? wxSize(142, 24) : wxSize(175, 24));
    wizardButton->SetFont(ArialFont(9));
    GrowButton(wizardButton, Anchor::Right);
    wizardButton->SetCursor(wxCURSOR_HAND);

    // Uses helpBitmap, loaded in the constructor before this call.
    helpButton = new wxBitmapButton(this, ID_Help, helpBitmap, wxPoint(683, 9), wxDefaultSize,
                                    wxBORDER_NONE | wxBU_EXACTFIT);
    helpButton->SetCursor(wxCURSOR_HAND);

    auto* closeButton = new wxBitmapButton(this, ID_Close, LoadPngResource("resource/hk_close.png"),
                                           wxPoint(714, 9), wxDefaultSize, wxBORDER_NONE | wxBU_EXACTFIT);
    closeButton->SetCursor(wxCURSOR_HAND);

    configButton = new wxBitmapButton(this, ID_Configuration, LoadPngResource("resource/i_configuration.png"),
                                      wxPoint(12, 52), wxDefaultSize, wxBORDER_NONE);
    configButton->SetToolTip(_("Configuration"));
    configButton->SetFont(ArialFont(10, wxFONTWEIGHT_BOLD));
    configButton->SetBackgroundColour(PanelColour);
    configButton->SetCursor(wxCURSOR_HAND);

    pictureButton = new wxBitmapButton(this, ID_Picture, pictureBitmap, wxPoint(100, 93), wxDefaultSize,
                                       wxBORDER_NONE | wxBU_EXACTFIT);
    pictureButton->SetBackgroundColour(PanelColour);
    pictureButton->SetCursor(wxCURSOR_HAND);

    // Range 0 to 100, filled by DeviceCapacity::UsedPercent in ShowCapacity and zeroed while
    // waiting.
    gauge = new wxGauge(this, wxID_ANY, 100, wxPoint(450, 222), wxSize(244, 14), wxGA_HORIZONTAL);

    // Created empty, then given its font, then given its text, so that FitLabel measures the text
    // in the bold 12-point font.
    myToolsLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(45, 300));
    myToolsLabel->SetFont(ArialFont(12, wxFONTWEIGHT_BOLD));
    myToolsLabel->SetLabel(_("My Tools"));
    FitLabel(myToolsLabel);
    myToolsLabel->SetBackgroundColour(PanelColour);
}

void Lodestar_MainDlg::CreateTools()
{
    // Builds a button and a label for every table entry. All start hidden and stay so until
    // LayOutTools places the ones this model has.
    for (const ToolInfo& info : ToolTable) {
        const wxString stem = wxString("resource/tool/") + info.stem;
        auto* button = new wxBitmapButton(this, info.id, LoadPngResource(stem + ".png"), wxDefaultPosition,
                                          wxDefaultSize, wxBORDER_NONE | wxBU_EXACTFIT);
        // A missing hover image is not an error; the button then keeps its normal bitmap.
        const wxBitmap hover = LoadPngResource(stem + "_on.png");
        if (hover.IsOk())
            button->SetBitmapHover(hover);
        button->SetBackgroundColour(PanelColour);
        button->SetCursor(wxCURSOR_HAND);
        // The font first, so that the label takes the size of its text in it.
        auto* label = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL);
        label->SetFont(ArialFont(10, wxFONTWEIGHT_BOLD));
        label->SetLabel(wxGetTranslation(info.label));
        label->SetBackgroundColour(PanelColour);
        label->SetCursor(wxCURSOR_HAND);
        button->Hide();
        label->Hide();
        // Keyed by tool id. Other methods use tools[id] for ids from ToolTable only, since any
        // other id would insert an entry with null pointers.
        tools[info.id] = {button, label};
    }
}

// Items are created once and left out of the menu. RebuildConfigMenu appends the ones the model
// needs on each update.
void Lodestar_MainDlg::CreateConfigMenu()
{
    configMenu = new wxMenu;
    menuWizardItem = new wxMenuItem(configMenu, ID_MenuWizard, _("Initialization wizard"));
    menuSettingsItem = new wxMenuItem(configMenu, ID_MenuSettings, _("System Setting"));
    menuAdminItem = new wxMenuItem(configMenu, ID_MenuAdministration, _("Administration"));
}

void Lodestar_MainDlg::SetSeeker(Lodestar_SeekerDlg* seekerDlg)
{
    seeker = seekerDlg;
}

void Lodestar_MainDlg::SetTools(LodestarMainTools* tools, Lodestar_ConfigDlg* settingsDlg,
                                LodestarConfig* configuration)
{
    // None of these are owned here. CommandDevice refuses every command until all three are set.
    mainTools = tools;
    configDlg = settingsDlg;
    config = configuration;
}

void Lodestar_MainDlg::SetUploader(UploaderWindows* uploaderWindows)
{
    // May stay null; each use of uploader checks for null first.
    uploader = uploaderWindows;
}

// Returns null for ids outside the tool grid, such as ID_RunWizard. IsCommandOpen relies on that
// to fall through to its other checks.
wxBitmapButton* Lodestar_MainDlg::GetToolButton(int id) const
{
    const auto tool = tools.find(id);
    return tool == tools.end() ? nullptr : tool->second.button;
}

wxStaticText* Lodestar_MainDlg::GetToolLabel(int id) const
{
    const auto tool = tools.find(id);
    return tool == tools.end() ? nullptr : tool->second.label;
}

void Lodestar_MainDlg::UpdateInfo()
{
    // Without a current device nothing changes, not even the timer.
    const NAS* device = controller.currentDevice;
    if (!device)
        return;
    // Set by OnWaitTick after too many ticks without a hostname. It is cleared here, the seeker
    // replaces this window, and tools stay disabled.
    if (gaveUp) {
        gaveUp = false;
        ShowSeeker();
        EnableToolsForStatus(NAS_DOWN);
        return;
    }
    const wxString model = device->GetModID();
    classicModel = IsClassicModel(model);
    cloudModel = IsCloudModel(model);
    // Must come before ShowWaiting or ShowDevice, because EnableToolsForStatus enables menu items
    // by their position in the rebuilt menu.
    RebuildConfigMenu();
    HideTools();
    // An empty hostname means the device's details have not arrived yet.
    if (device->GetHostname().empty())
        ShowWaiting();
    else
        ShowDevice(*device);
    Refresh();
    // Re-centred on every update because the picture and the seeker button may have moved.
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
}

void Lodestar_MainDlg::RebuildConfigMenu()
{
    // Detaches the first item until none are left. Remove does not delete, so the same three items
    // are reused.
    while (configMenu->GetMenuItemCount() > 0)
        configMenu->Remove(configMenu->FindItemByPosition(0));
    // Classic models get Wizard, Settings and Administration (positions 0 to 2); other models get
    // Settings alone.
    if (classicModel)
        configMenu->Append(menuWizardItem);
    configMenu->Append(menuSettingsItem);
    if (classicModel)
        configMenu->Append(menuAdminItem);
}

void Lodestar_MainDlg::HideTools()
{
    for (auto& [id, tool] : tools) {
        tool.button->Hide();
        tool.label->Hide();
    }
}

void Lodestar_MainDlg::ShowWaiting()
{
    // Starts the timer only once, so repeated updates while waiting do not reset tickCount. It
    // ticks every second.
    if (!timer.IsRunning()) {
        tickCount = 0;
        timer.Start(1000);
    }
    const wxString loading = _("Loading ...");
    nameText = ipText = macText = firmwareText = loading;
    totalText = usedText = freeText = loading;
    // Status text reads as unreachable while the tools are disabled as for NAS_DOWN.
    shownStatus = NAS_UNREACHABLE;
    gauge->SetValue(0);
    EnableToolsForStatus(NAS_DOWN);
    pictureButton->Hide();
    wizardButton->Hide();
}

void Lodestar_MainDlg::ShowDevice(const NAS& device)
{
    // The MAC shown is that of the port whose address is shown.
    ipText = controller.ReachableAddress(device);
    // MAC of port 1 only when the reachable address is IP1; any other address, including an empty
    // one, shows MAC2.
    macText = ipText == device.GetIP1() ? device.GetMAC1String() : device.GetMAC2String();
    nameText = device.GetHostname();
    firmwareText = device.GetDevID();
    // Narrowed to a signed 8-bit code, the form EnableToolsForStatus compares against.
    shownStatus = static_cast<int8_t>(device.status);
    // Based on the device's own status. ShowDiskState runs last and may overwrite shownStatus with
    // NAS_NO_HD or NAS_UNINITIALIZED for display, and it may disable the base tools again.
    EnableToolsForStatus(shownStatus);
    ShowCapacity(device);
    LayOutTools(device);
    ShowPicture(device);
    ShowDiskState(device);
}

void Lodestar_MainDlg::ShowCapacity(const NAS& device)
{
    // Only the leading number of each size text is used. Free space is derived as total minus
    // used, not read from the device.
    const double total = DeviceCapacity::LeadingNumber(device.GetTotalVolSize());
    const double used = DeviceCapacity::LeadingNumber(device.GetTotalUsedSize());
    // Russian uses the compact form for the Used and Free lines, which share one row.
    const bool compact = LanguageFlags::russian;
    totalText = DeviceCapacity::Line(_("Total:"), total, false);
    usedText = DeviceCapacity::Line(_("Used:"), used, compact);
    freeText = DeviceCapacity::Line(_("Free:"), total - used, compact);
    gauge->SetValue(DeviceCapacity::UsedPercent(total, used));
}

// Order of slots: Desktop; Ferry for classic models; NetworkDrive; SharedFolder; P2P and Dropbox
// for classic models; Skyvault for cloud models; then package tools for classic models. An
// Avocet23 fills 7 slots, which with step 97 is x = 54 to 636, one full row.
void Lodestar_MainDlg::LayOutTools(const NAS& device)
{
    // Set before WrapToolLabels so that the step is measured with the model's own Desktop text.
    tools[ID_Desktop].label->SetLabel(classicModel ? _("Media Player") : _("DeskTop"));
    WrapToolLabels();
    wxPoint position = ToolGridStart;
    PlaceTool(ID_Desktop, position);
    if (classicModel)
        PlaceTool(ID_Ferry, position);
    PlaceTool(ID_NetworkDrive, position);
    PlaceTool(ID_SharedFolder, position);
    if (classicModel) {
        PlaceTool(ID_P2PDownload, position);
        PlaceTool(ID_Dropbox, position);
    }
    if (cloudModel)
        PlaceTool(ID_Skyvault, position);
    if (!classicModel)
        return;
    for (const wxString& package : device.GetPkgInstalled())
        for (const PackageTool& entry : PackageTools)
            if (package == entry.package)
                PlaceTool(entry.id, position);
}

// A label too long for the grid goes onto more lines; a word longer than the
// grid's step widens the step for every tool, so the grid stays regular.
void Lodestar_MainDlg::WrapToolLabels()
{
    // Labels are wrapped to the base step. The step actually used grows to the widest wrapped
    // label plus ToolLabelGap.
    const int partStep = LanguageFlags::longLabels ? ToolStepLongLabels : ToolStep;
    toolStep = partStep;
    for (auto& entry : tools) {
        wxStaticText* label = entry.second.label;
        wxString text = label->GetLabel();
        // Undoes the previous update's wrapping, so each update wraps from a single line.
        text.Replace("\n", " ");
        label->SetLabel(text);
        // The toolkit draws a label a little wider than its bare text.
        FitLabel(label);
        // Extra width the toolkit adds beyond the bare text, never negative. It is taken off the
        // wrap width, so the drawn label still fits the step.
        const int padding = std::max(0, label->GetSize().x - label->GetTextExtent(text).x);
        label->SetLabel(LayoutFitter::WrapText(label, text, partStep - ToolLabelGap - padding));
        FitLabel(label);
        // Every tool, hidden or not, counts. A label 120 pixels wide makes toolStep 122 for the
        // whole grid.
        toolStep = std::max(toolStep, label->GetSize().x + ToolLabelGap);
    }
}

// The label is centred under the button, 5 pixels below it. position is advanced for the next
// tool.
void Lodestar_MainDlg::PlaceTool(int id, wxPoint& position)
{
    Tool& tool = tools[id];
    const wxSize buttonSize = tool.button->GetSize();
    FitLabel(tool.label);
    const wxSize labelSize = tool.label->GetSize();
    tool.button->Move(position);
    tool.button->Show();
    tool.label->Move(position.x + (buttonSize.x - labelSize.x) / 2, position.y + buttonSize.y + 5);
    tool.label->Show();
    AdvanceToolPosition(position);
}

void Lodestar_MainDlg::AdvanceToolPosition(wxPoint& position)
{
    // With step 97 from x 54, the slots are at 54, 151, 248, 345, 442, 539 and 636. The next
    // value, 733, passes ToolRowEnd, so y goes from 331 to 438 and x returns to 54.
    position.x += toolStep;
    if (position.x > ToolRowEnd) {
        position.y += ToolRowHeight;
        if (position.y <= LastToolRow)
            position.x = ToolGridStart.x;
    }
}

void Lodestar_MainDlg::ShowPicture(const NAS& device)
{
    // With no picture the button shrinks to 0 by 0 and is hidden, and the seeker button moves to
    // 40 pixels below PictureTop.
    const wxBitmap bitmap = LoadModelPicture(device);
    const wxSize size = bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
    if (bitmap.IsOk())
        pictureButton->SetBitmapLabel(bitmap);
    pictureButton->SetSize(size);
    pictureButton->SetBackgroundColour(PanelColour);
    const wxRect seekerRect = seekerButton->GetRect();
    // Centred on the seeker button. For a 120-wide picture and a seeker at x 100 with width 100,
    // the picture sits at x 90.
    pictureButton->Move(seekerRect.x + (seekerRect.width - size.x) / 2, PictureTop);
    pictureButton->Show(bitmap.IsOk());
    // Only y changes and x is kept, so repeated updates do not drift. A 150-high picture puts the
    // seeker at y 95 + 150 + 40 = 285.
    seekerButton->Move(seekerRect.x, PictureTop + size.y + 40);
}

void Lodestar_MainDlg::ShowDiskState(const NAS& device)
{
    const wxString raidType = device.GetRAIDType();
    // No disks: nothing to initialize, so no wizard button. Disks without a RAID type, or with
    // "NONE", offer the wizard. In both cases the base tools and the drop window are shut.
    if (device.hdAmount == 0) {
        shownStatus = NAS_NO_HD;
        wizardButton->Hide();
        EnableBaseTools(false);
        if (uploader)
            uploader->HideDropWindow();
    } else if (raidType.empty() || raidType == "NONE") {
        shownStatus = NAS_UNINITIALIZED;
        wizardButton->Show();
        EnableBaseTools(false);
        if (uploader)
            uploader->HideDropWindow();
    } else {
        wizardButton->Hide();
        EnableBaseTools(true);
    }
}

void Lodestar_MainDlg::EnableBaseTools(bool enable)
{
    // Only the base tools change; package tools keep what EnableToolsForStatus gave them. A
    // disabled tool also gets the arrow cursor instead of the hand.
    for (const int id : BaseTools) {
        Tool& tool = tools[id];
        tool.button->Enable(enable);
        tool.button->SetCursor(enable ? wxCURSOR_HAND : wxCURSOR_ARROW);
        tool.label->Enable(enable);
    }
}

void Lodestar_MainDlg::EnableToolsForStatus(int status)
{
    const int code = static_cast<int8_t>(status);
    const size_t items = configMenu->GetMenuItemCount();
    // Down: every menu item and every tool button is disabled. Labels are left as they are here.
    if (code == NAS_DOWN) {
        for (size_t i = 0; i < items; ++i)
            configMenu->FindItemByPosition(i)->Enable(false);
        for (auto& [id, tool] : tools)
            tool.button->Enable(false);
    } else if (code == NAS_CONFIGURING || code == NAS_CONFIG_FAILED || code == NAS_UNREACHABLE) {
        // Classic models: wizard and settings, not administration; others
        // have the settings alone.
        for (size_t i = 0; i < items; ++i)
            configMenu->FindItemByPosition(i)->Enable(i < 2);
        for (auto& [id, tool] : tools)
            tool.button->Enable(Contains(std::begin(ToolsWhileBusy), std::end(ToolsWhileBusy), id));
    } else {
        for (size_t i = 0; i < items; ++i)
            configMenu->FindItemByPosition(i)->Enable(true);
        // Normal status: every menu item and every tool except Skyvault, which no branch of this
        // method enables.
        for (auto& [id, tool] : tools)
            tool.button->Enable(id != ID_Skyvault);
    }
}

wxBitmap Lodestar_MainDlg::LoadModelPicture(const NAS& device)
{
    const wxString file = ModelPictureFile(device.GetModID());
    // A model without a picture file gives a null bitmap and leaves pictureBitmap unchanged.
    if (file.empty())
        return wxNullBitmap;
    const wxBitmap bitmap = LoadPngResource("resource/" + file);
    // Only a picture that loads replaces the kept bitmap; a failed load leaves the previous one.
    if (bitmap.IsOk())
        pictureBitmap = bitmap;
    return bitmap;
}

void Lodestar_MainDlg::OnWaitTick()
{
    const NAS* device = controller.currentDevice;
    if (!device)
        return;
    // The hostname has arrived: waiting ends and no give-up is pending.
    if (!device->GetHostname().empty()) {
        timer.Stop();
        gaveUp = false;
        return;
    }
    // Gives up on the tick that takes the count past WaitTickLimit. With a limit of 30, that is
    // the 31st second. UpdateInfo then sees gaveUp and shows the seeker.
    if (++tickCount > WaitTickLimit) {
        timer.Stop();
        gaveUp = true;
        UpdateInfo();
        Refresh();
    }
}

void Lodestar_MainDlg::ShowSeeker()
{
    // The main window and the uploader windows go away before the seeker searches again.
    Hide();
    if (uploader)
        uploader->HideWindows();
    if (!seeker)
        return;
    seeker->Rediscover();
    seeker->Show();
}

bool Lodestar_MainDlg::InCaptionArea(const wxPoint& position)
{
    // Inclusive box around the painted "Configuration" caption. Clicks there act as the
    // configuration button, and motion over it shows the hand cursor.
    return position.x >= CaptionLeft && position.x <= CaptionRight && position.y >= CaptionTop &&
           position.y <= CaptionBottom;
}

void Lodestar_MainDlg::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Drawn first, so the texts and the line drawn after it lie on top.
    if (background.IsOk())
        dc.DrawBitmap(background, 0, 0, true);
    PaintTitle(dc);
    PaintDeviceTexts(dc);
    dc.SetPen(wxPen(LineColour, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(120, 310, 710, 310);
}

void Lodestar_MainDlg::PaintTitle(wxDC& dc)
{
    dc.SetFont(ArialFont(10, wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(*wxWHITE);
    const wxString caption = _("Configuration");
    dc.DrawText(caption, 35, 56);
    if (arrowBitmap.IsOk()) {
        // Never on the caption, however long the language makes it.
        const int gap = LanguageFlags::traditionalChinese ? 46 : LanguageFlags::italian ? 100 : 92;
        const wxRect button = configButton->GetRect();
        const int afterCaption = 35 + dc.GetTextExtent(caption).x + ArrowGap;
        dc.DrawBitmap(arrowBitmap, std::max(button.x + button.width + gap, afterCaption), 60, true);
    }
}

void Lodestar_MainDlg::PaintDeviceTexts(wxDC& dc)
{
    dc.SetFont(ArialFont(10));
    dc.SetTextForeground(*wxBLACK);
    const char* const labels[] = {
        wxTRANSLATE("Server Name:"),      wxTRANSLATE("IP Address:"), wxTRANSLATE("MAC Address:"),
        wxTRANSLATE("Firmware Version:"), wxTRANSLATE("Status:"),     wxTRANSLATE("Capacity:"),
    };
    // Labels are 20 pixels apart from y 102 (102 to 202). The values below use the same rows,
    // except Used and Free, which go lower at 242, below the gauge at 222.
    int y = 102;
    for (const char* label : labels) {
        dc.DrawText(wxGetTranslation(label), 290, y);
        y += 20;
    }
    dc.DrawText(nameText, 450, 102);
    dc.DrawText(ipText, 450, 122);
    dc.DrawText(macText, 450, 142);
    dc.DrawText(firmwareText, 450, 162);
    dc.DrawText(totalText, 450, 202);
    dc.DrawText(usedText, 450, 242);
    const bool wideFree = LanguageFlags::french || LanguageFlags::italian || LanguageFlags::russian;
    dc.DrawText(freeText, wideFree ? 605 : 580, 242);

    // shownStatus may be NAS_NO_HD or NAS_UNINITIALIZED from ShowDiskState; both are drawn in the
    // offline colour.
    const bool good = shownStatus == NAS_ONLINE || shownStatus == NAS_INIT_NETWORK_SUCCESS;
    dc.SetTextForeground(good ? OnlineColour : OfflineColour);
    dc.DrawText(DeviceStatusName(shownStatus), 450, 182);

    // The device's name and address, centred under the picture.
    dc.SetFont(ArialFont(13, wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(*wxBLACK);
    const wxRect seekerRect = seekerButton->GetRect();
    // The waiting state is recognised by its translated text, the same text ShowWaiting sets.
    const bool loading = nameText == _("Loading ...");
    const wxString title = loading ? nameText : nameText + "(" + ipText + ")";
    // Width is estimated at 9 pixels per character and centred on the seeker button. A
    // 20-character title is about 180 pixels, giving x = 100 - (180 - 100) / 2 = 60 for a seeker
    // at x 100 with width 100.
    const int x = seekerRect.x - (static_cast<int>(title.length()) * 9 - seekerRect.width) / 2;
    const wxRect picture = pictureButton->GetRect();
    dc.DrawText(title, x, loading ? 185 : picture.y + picture.height + 10);
}

void Lodestar_MainDlg::OnInitDialog(wxInitDialogEvent&)
{
    UpdateInfo();
}

void Lodestar_MainDlg::OnKeyDown(wxKeyEvent& event)
{
    // Keys meant for child controls go on unhandled.
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE)
        WindowPresence::PutAway(*this);
}

void Lodestar_MainDlg::OnCharHook(wxKeyEvent& event)
{
    // Only Esc aimed at this window is taken. Close(true) reaches OnClose, which puts the window
    // away rather than destroying it.
    if (event.GetEventObject() != this || event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Close(true);
}

void Lodestar_MainDlg::OnLeftDown(wxMouseEvent& event)
{
    // A click on the caption posts the same command as the configuration button, after releasing
    // any capture that is still held.
    if (InCaptionArea(event.GetPosition())) {
        if (HasCapture())
            ReleaseMouse();
        wxPostEvent(this, wxCommandEvent(wxEVT_BUTTON, ID_Configuration));
        return;
    }
    CaptureMouse();
    // Anywhere else, a click starts a drag. The offset is kept so the window follows the pointer
    // without jumping.
    dragOffset = ClientToScreen(event.GetPosition()) - GetPosition();
}

void Lodestar_MainDlg::OnLeftUp(wxMouseEvent&)
{
    // Ends the drag; the capture is released only if it is still held.
    if (HasCapture())
        ReleaseMouse();
}

void Lodestar_MainDlg::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit has taken the capture back; handling the event is all it
    // asks, and the drag ends with it.
}

void Lodestar_MainDlg::OnMotion(wxMouseEvent& event)
{
    // The hand cursor shows the caption is clickable. The window moves only while this window
    // holds the capture from OnLeftDown.
    SetCursor(InCaptionArea(event.GetPosition()) ? wxCURSOR_HAND : wxCURSOR_DEFAULT);
    if (event.Dragging() && event.LeftIsDown() && HasCapture())
        Move(ClientToScreen(event.GetPosition()) - dragOffset);
}

void Lodestar_MainDlg::OnTimer(wxTimerEvent&)
{
    OnWaitTick();
}

void Lodestar_MainDlg::OnSeeker(wxCommandEvent&)
{
    ShowSeeker();
}

void Lodestar_MainDlg::OnCloseButton(wxCommandEvent&)
{
    WindowPresence::PutAway(*this);
}

// Every close (Esc, the window manager's close) keeps the window for the
// whole run.
void Lodestar_MainDlg::OnClose(wxCloseEvent&)
{
    WindowPresence::PutAway(*this);
}

void Lodestar_MainDlg::OnConfigButton(wxCommandEvent&)
{
    // Pops up just below the configuration button's top at y 52.
    PopupMenu(configMenu, 12, 77);
}

bool Lodestar_MainDlg::IsCommandOpen(int id) const
{
    // Commands can reach the window by other roads than a click (a queued
    // event, another window), so a tool the status has disabled or the
    // model has hidden stays shut here too.
    if (const wxBitmapButton* button = GetToolButton(id))
        return button->IsShown() && button->IsEnabled();
    // The wizard button is not in the tool grid, so it is checked directly.
    if (id == ID_RunWizard)
        return wizardButton->IsShown() && wizardButton->IsEnabled();
    if (id == ID_MenuWizard || id == ID_MenuSettings || id == ID_MenuAdministration) {
        // FindChildItem is null for items RebuildConfigMenu left out, such as Wizard and
        // Administration on non-classic models, so those stay shut.
        const wxMenuItem* item = configMenu->FindChildItem(id);
        return item && item->IsEnabled();
    }
    // Ids not gated here are always open.
    return true;
}

NAS* Lodestar_MainDlg::CommandDevice(int id) const
{
    // Returns null until SetTools has supplied all three collaborators, or when the command is
    // shut. Otherwise the current device is returned, which may itself be null.
    if (!mainTools || !configDlg || !config || !IsCommandOpen(id))
        return nullptr;
    return controller.currentDevice;
}

void Lodestar_MainDlg::OnRunWizard(wxCommandEvent&)
{
    // The classic models run the initialization wizard; the others open
    // their desktop login page instead.
    NAS* device = CommandDevice(ID_RunWizard);
    if (!device)
        return;
    if (classicModel)
        RunWizard();
    else
        mainTools->OpenDesktopLogin(device);
}

void Lodestar_MainDlg::OnMenuWizard(wxCommandEvent&)
{
    if (CommandDevice(ID_MenuWizard))
        RunWizard();
}

void Lodestar_MainDlg::RunWizard()
{
    // Nothing to initialize without a device.
    if (!controller.currentDevice)
        return;
    CreateWizardPages();
    // Taken before the first page runs.
    controller.SnapshotCurrent();
    // The Start page's modal run returns either when the wizard ends or when it moves on to
    // another page.
    startPage->ShowModal();
    HoldWhileWizardShown();
}

// The Welcome page's modal run re-enables this window when it ends, also
// when it ends because the wizard went on to the next page.
void Lodestar_MainDlg::HoldWhileWizardShown()
{
    // Disables this window again while any page, not only the first, is still on screen.
    for (LodestarInitWiz_PageBase* page : WizardPages())
        if (page && page->IsShown())
            Disable();
}

template <class Page>
Page* Lodestar_MainDlg::MakeWizardPage(Wiz which)
{
    // Pages are children of this window and are stored at the slot of their Wiz value.
    Page* page = new Page(this);
    wizardPages[static_cast<size_t>(which)] = page;
    return page;
}

void Lodestar_MainDlg::CreateWizardPages()
{
    // Pages are built once; later runs reuse them.
    if (startPage)
        return;
    startPage = MakeWizardPage<LodestarInitWiz_Start>(Wiz::Start);
    wizTypePage = MakeWizardPage<LodestarInitWiz_WizType>(Wiz::Type);
    checkNetPage = MakeWizardPage<LodestarInitWiz_CheckNet>(Wiz::CheckNet);
    volPage = MakeWizardPage<LodestarInitWiz_Vol>(Wiz::Vol);
    passwdPage = MakeWizardPage<LodestarInitWiz_Passwd>(Wiz::Passwd);
    confirmPage = MakeWizardPage<LodestarInitWiz_Confirm>(Wiz::Confirm);
    pppoePage = MakeWizardPage<LodestarInitWiz_SetupPPPoE>(Wiz::PPPoE);
    setupEthPage = MakeWizardPage<LodestarInitWiz_SetupEth>(Wiz::SetupEth);
    generalPage = MakeWizardPage<LodestarInitWiz_General>(Wiz::General);
    goSetupPage = MakeWizardPage<LodestarInitWiz_GoSetup>(Wiz::GoSetup);
    finalPage = MakeWizardPage<LodestarInitWiz_Final>(Wiz::Final);
    LodestarInitWiz_PageBase::LinkChain({startPage, wizTypePage});
}

void Lodestar_MainDlg::OnHelp(wxCommandEvent&)
{
    // Help needs no device: the pages are installed beside the program.
    if (mainTools && mainTools->OpenHelp(classicModel))
        ShowToolMessageBox(LodestarMainTools::BuildTimeText(), _("Message"), wxOK | wxCENTRE, this);
}

void Lodestar_MainDlg::OnWebTool(wxCommandEvent& event)
{
    // A command shut by status or model stops here, before the table lookup.
    NAS* device = CommandDevice(event.GetId());
    if (!device)
        return;
    for (const WebToolCommand& command : WebToolCommands)
        if (command.id == event.GetId())
            mainTools->OpenWebTool(device, command.tool, classicModel);
}

void Lodestar_MainDlg::OnNetworkDrive(wxCommandEvent&)
{
    NAS* device = CommandDevice(ID_NetworkDrive);
    // The map dialog opens only after the network-drive login succeeds.
    if (!device || !mainTools->LoginForNetworkDrive(device))
        return;
    LodestarMapNetDriveDlg mapDlg(this, *device, *config,
                                  [this](const NAS& record) { return controller.ReachableAddress(record); });
    mapDlg.ShowModal();
}

void Lodestar_MainDlg::OnSharedFolder(wxCommandEvent&)
{
    if (NAS* device = CommandDevice(ID_SharedFolder))
        mainTools->OpenSharedFolder(device);
}

void Lodestar_MainDlg::OnFerry(wxCommandEvent&)
{
    RunFerry();
}

void Lodestar_MainDlg::RunFerry()
{
    NAS* device = CommandDevice(ID_Ferry);
    // The uploader windows show only after the Ferry login succeeds, and only if an uploader was
    // set.
    if (device && mainTools->LoginForFerry(device) && uploader)
        uploader->ShowWindows();
}

void Lodestar_MainDlg::OnSkyvault(wxCommandEvent&)
{
    if (CommandDevice(ID_Skyvault))
        mainTools->OpenSkyvault();
}

void Lodestar_MainDlg::OnMenuSettings(wxCommandEvent&)
{
    // Opens the settings dialog; its result is not used here.
    if (CommandDevice(ID_MenuSettings))
        configDlg->ShowForCurrentDevice();
}
