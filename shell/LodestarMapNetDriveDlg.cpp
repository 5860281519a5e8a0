/*
 * Shows a dialog that maps a drive letter to one of the device's shared folders, lists each share
 * with the letters already mapped to it, and lets the user open or disconnect those drives. The
 * controls are created in the init-dialog handler: the letter scan fills the combo box and the
 * share list that follow it, and the share load sets the host that every share path and letter
 * match depends on. Selection is tracked by row index and read back through SelectedCell, so every
 * action works from the list as last filled. Apply remounts the host's drives with the stored
 * drive credentials and maps the selected share; disconnecting rescans and refills both controls
 * so they show the new state.
 */
#include "shell/LodestarMapNetDriveDlg.h"

#include "discovery/CheckIPAddress.h"
#include "discovery/LogSafeText.h"
#include "platform/Launcher.h"
#include "platform/NetworkDrives.h"
#include "shell/ArialFont.h"
#include "shell/DriveErrorText.h"
#include "shell/LayoutFitter.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/MountResultMessage.h"
#include "shell/ParentCentring.h"
#include "shell/NetDriveServices.h"
#include "shell/ToolMessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

// The list's select, activate and right-click events all come from the share list; the disconnect
// command comes from its context menu.
wxBEGIN_EVENT_TABLE(LodestarMapNetDriveDlg, wxDialog)
    EVT_PAINT(LodestarMapNetDriveDlg::OnPaint)
    EVT_INIT_DIALOG(LodestarMapNetDriveDlg::OnInitDialog)
    EVT_BUTTON(LodestarMapNetDriveDlg::ApplyId, LodestarMapNetDriveDlg::OnApply)
    EVT_BUTTON(LodestarMapNetDriveDlg::CancelId, LodestarMapNetDriveDlg::OnCancel)
    EVT_LIST_ITEM_ACTIVATED(LodestarMapNetDriveDlg::ShareListId, LodestarMapNetDriveDlg::OnItemActivated)
    EVT_LIST_ITEM_SELECTED(LodestarMapNetDriveDlg::ShareListId, LodestarMapNetDriveDlg::OnItemSelected)
    EVT_MENU(LodestarMapNetDriveDlg::DisconnectAllId, LodestarMapNetDriveDlg::OnDisconnectAll)
    EVT_LIST_ITEM_RIGHT_CLICK(LodestarMapNetDriveDlg::ShareListId, LodestarMapNetDriveDlg::OnItemRightClick)
wxEND_EVENT_TABLE()

namespace {

// A remote path longer than this does not fit the query's buffer and counts
// as not connected.
constexpr size_t RemotePathCapacity = 127;

// The colour of the line drawn above the buttons.
const wxColour SeparatorColour(197, 207, 209);

wxFont ControlFont()
{
    return ArialFont(9);
}

} // namespace

// Only the font and centring are set here; the controls are built when the dialog is initialised.
LodestarMapNetDriveDlg::LodestarMapNetDriveDlg(wxWindow* parent, const NAS& device, LodestarConfig& config,
                                               AddressRule reachableAddress)
    : wxDialog(parent, DialogId, _("Network Drive"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX),
      device(device), config(config), reachableAddress(std::move(reachableAddress))
{
    SetFont(ControlFont());
    ParentCentring::Keep(*this);
}

LodestarMapNetDriveDlg::~LodestarMapNetDriveDlg()
{
    // The context menu is created with new and shown through PopupMenu, which does not take
    // ownership of it, so it is deleted here.
    delete contextMenu;
}

// Entries have the form "name,permission": "Public,rw" and "Docs,r" are offered, while "Admin,no"
// and an entry without a comma are skipped.
wxArrayString LodestarMapNetDriveDlg::MappableShares(const std::vector<wxString>& shareList)
{
    wxArrayString names;
    for (const wxString& entry : shareList) {
        const wxString perm = entry.Contains(",") ? entry.AfterFirst(',') : wxString();
        if (perm == "rw" || perm == "r")
            names.push_back(entry.BeforeFirst(','));
    }
    return names;
}

// A letter counts for a share only when it points at the share itself on
// this host: not at a folder inside it, nor at the device's other address.
wxString LodestarMapNetDriveDlg::MappedLetters(const wxArrayString& letterEntries, const wxString& host,
                                               const wxString& share)
{
    const wxString path = "\\\\" + host + "\\" + share;
    wxString letters;
    for (const wxString& entry : letterEntries) {
        // Letter entries look like "X: \\host\share", so the text after the first space must equal
        // the whole path; each matching letter adds " X", giving for example " X Y".
        if (entry.AfterFirst(' ') == path)
            letters += " " + entry.BeforeFirst(':');
    }
    return letters;
}

void LodestarMapNetDriveDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Skipping keeps the toolkit's own initialisation running as well.
    event.Skip();
    CreateControls();
}

void LodestarMapNetDriveDlg::CreateControls()
{
    SetSize(490, 372);
    // Reset because the share list is created anew, so no old row index can point into it.
    selectedRow = -1;
    description = new wxStaticText(this, wxID_ANY,
                                   _("To quickly and easily access the files that are stored in the NAS directly from "
                                     "the file manager, you can map a drive letter to a Shared Folder."),
                                   wxPoint(15, 15), wxSize(460, 50), wxST_NO_AUTORESIZE);
    driveLabel = new wxStaticText(this, wxID_ANY, _("Drive Letter"), wxPoint(15, 80), wxSize(95, 20));
    // The scan must come before the combo box, which is built from its entries.
    ScanDriveLetters();
    CreateLetterChoice();
    shareLabel = new wxStaticText(this, wxID_ANY, _("Shared Folder"), wxPoint(15, 110), wxSize(95, 20));
    shareList = new wxListCtrl(this, ShareListId, wxPoint(145, 110), wxSize(300, 130),
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    // Loading sets the host and share names that filling the list then uses.
    LoadShares();
    FillShareList();
    applyButton = new wxButton(this, ApplyId, _("Apply"), wxPoint(320, 305), wxSize(80, 30));
    cancelButton = new wxButton(this, CancelId, _("Cancel"), wxPoint(400, 305), wxSize(80, 30));
    openAfterApply = new wxCheckBox(this, OpenAfterApplyId, _("Open the network drive after clicking Apply"),
                                    wxPoint(15, 255), wxSize(350, 15));
    reconnectAtLogin = new wxCheckBox(this, ReconnectAtLoginId, _("Reconnect at login"), wxPoint(15, 270),
                                      wxSize(350, 15));
    // The fixed positions above are only a starting point; the fitter adjusts the layout to the
    // texts.
    LayoutFitter::Fit(this);
    Centre();
}

void LodestarMapNetDriveDlg::LoadShares()
{
    shareNames.clear();
    const std::vector<wxString> shares = device.GetShareList();
    // With no shares nothing is offered and the host is left as it was.
    if (shares.empty())
        return;
    const wxString address = reachableAddress(device);
    // The address goes into every share path; one the device got wrong
    // offers nothing to map.
    if (CheckIPAddress(address.utf8_string().c_str()) != 0) {
        wxLogWarning("The device's address %s cannot form a share path.", LogSafeText(address));
        return;
    }
    // The host is set only after the address passed the check, so every share path built from it
    // carries a checked address.
    host = address;
    shareNames = MappableShares(shares);
}

void LodestarMapNetDriveDlg::ScanDriveLetters()
{
    letterEntries.clear();
    defaultLetter.clear();
    NetworkDrives& drives = NetworkDrives::Current();
    // Scanning from Z downwards makes the highest unused letter the default.
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        const wxString drive = wxString(letter) + ":";
        wxString remote;
        const unsigned found = drives.GetConnection(drive, remote, RemotePathCapacity);
        // A letter with a remote connection, even one currently unavailable, is listed with its
        // remote path, so it can be matched to a share and still chosen for remapping.
        if (found == NetworkDrives::NoError || found == NetworkDrives::ConnectionUnavailable) {
            letterEntries.push_back(drive + " " + remote);
        } else if (drives.GetDriveType(drive + "\\") == NetworkDrives::DriveNoRootDir) {
            letterEntries.push_back(drive);
            if (defaultLetter.empty())
                defaultLetter = drive;
        }
    }
}

void LodestarMapNetDriveDlg::CreateLetterChoice()
{
    // The old box is replaced so its entries follow the latest scan.
    delete letterChoice;
    letterChoice = new wxComboBox(this, wxID_ANY, wxEmptyString, wxPoint(145, 80), wxSize(150, 20), letterEntries,
                                  wxCB_READONLY);
    letterChoice->SetValue(defaultLetter);
}

void LodestarMapNetDriveDlg::FillShareList()
{
    // ClearAll removes the columns as well as the rows, so the columns are added again on every
    // fill.
    shareList->ClearAll();
    shareList->InsertColumn(0, _("Shared Folder"), wxLIST_FORMAT_CENTRE, 130);
    shareList->InsertColumn(1, _("Network Drive"), wxLIST_FORMAT_CENTRE, 165);
    LayoutFitter::FitColumnTitles(shareList, -1);
    for (size_t row = 0; row < shareNames.size(); ++row) {
        const long item = shareList->InsertItem(static_cast<long>(row), shareNames[row]);
        shareList->SetItem(item, 1, MappedLetters(letterEntries, host, shareNames[row]));
    }
}

wxString LodestarMapNetDriveDlg::SelectedCell(int column) const
{
    // The stored row may be stale after a refill, so it is checked against the current item count;
    // an empty string means no valid selection.
    if (selectedRow < 0 || selectedRow >= shareList->GetItemCount())
        return {};
    return shareList->GetItemText(selectedRow, column);
}

wxString LodestarMapNetDriveDlg::StoredPassword() const
{
    return config.ReadPassword("/Mount/Password");
}

void LodestarMapNetDriveDlg::OnApply(wxCommandEvent&)
{
    // Both are checked because the stored row can outlive a selection the list no longer shows.
    if (shareList->GetSelectedItemCount() == 0 || selectedRow == -1) {
        ShowToolMessageBox(_("Please select a share to map."), _("Message"), wxOK | wxCENTRE, nullptr);
        return;
    }
    // An empty combo value has no letter before its first space; a mapped letter's entry such as
    // "Y: \\host\share" still yields "Y:".
    if (letterChoice->GetValue().BeforeFirst(' ').empty()) {
        ShowToolMessageBox(_("Please select a drive to map."), _("Message"), wxOK | wxCENTRE, nullptr);
        return;
    }
    // Drives already mapped to this host are reconnected with the stored drive credentials before
    // the new mapping is made.
    RemountHostDrives(host, SelectedCell(0), config.Read("/Mount/Username", wxString()), StoredPassword());
    MountSelectedShare();
    // The dialog closes after Apply whatever the mapping's result, once its message has been
    // shown.
    EndModal(0);
}

void LodestarMapNetDriveDlg::MountSelectedShare()
{
    const wxString path = "\\\\" + host + "\\" + SelectedCell(0);
    // The first two characters are the letter and colon, whether the entry is a bare "Z:" or a
    // mapped "Y: \\host\share".
    const wxString drive = letterChoice->GetValue().Left(2);
    const wxString user = config.Read("/Mount/Username", wxString());
    const unsigned result = MountNetDrive(drive, path, user, StoredPassword(), reconnectAtLogin->GetValue());
    const MountMessage message = MountResultMessage(result, path, drive, user);
    long style = wxOK;
    if (result == NetworkDrives::NoError)
        style |= wxICON_INFORMATION;
    else if (message.error)
        style |= wxICON_ERROR;
    // The drive is opened before the message box, so the file manager is already starting while
    // the user reads the result.
    if (result == NetworkDrives::NoError && openAfterApply->GetValue())
        OpenDrive(drive);
    ShowToolMessageBox(message.text, _("Message"), style, this);
}

// The file manager opens the share behind the letter where the system has
// mounted it, else by its SMB address.
void LodestarMapNetDriveDlg::OpenDrive(const wxString& drive)
{
    wxString remote;
    // The connection is read from the system again, so the folder opened is the one the letter
    // really points at now.
    const unsigned found = NetworkDrives::Current().GetConnection(drive, remote, RemotePathCapacity);
    // An unavailable connection still has a remote path, so it is opened; any other error opens
    // nothing.
    if (found != NetworkDrives::NoError && found != NetworkDrives::ConnectionUnavailable)
        return;
    wxString location = NetworkDrives::Current().LocationOf(remote);
    if (location.empty())
        location = ShareURL(remote);
    if (!Launcher::Current().OpenFolder(location))
        Launcher::ReportFailure(Launcher::Target::FileManager, location);
}

void LodestarMapNetDriveDlg::OnCancel(wxCommandEvent&)
{
    EndModal(0);
}

void LodestarMapNetDriveDlg::OnItemSelected(wxListEvent& event)
{
    // Only the index is kept; the cells are read again when needed.
    selectedRow = static_cast<int>(event.GetIndex());
}

void LodestarMapNetDriveDlg::OnItemActivated(wxListEvent&)
{
    // For letters " X Y" the stripped text is "X Y", and the first letter, "X:", is opened.
    const wxString letters = SelectedCell(1).Strip(wxString::both);
    if (!letters.empty())
        OpenDrive(letters.BeforeFirst(' ') + ":");
}

void LodestarMapNetDriveDlg::OnItemRightClick(wxListEvent&)
{
    // The menu is built once and reused for every right-click.
    if (!contextMenu) {
        contextMenu = new wxMenu;
        contextMenu->Append(DisconnectAllId, _("Disconnect all network drive to this share"));
    }
    // Disconnecting is offered only when the selected share has letters mapped to it.
    contextMenu->Enable(DisconnectAllId, !SelectedCell(1).empty());
    PopupMenu(contextMenu);
}

void LodestarMapNetDriveDlg::OnDisconnectAll(wxCommandEvent&)
{
    wxString letters = SelectedCell(1).Strip(wxString::both);
    // One popup is reused for every failed letter, showing each error in turn.
    Lodestar_PopWin popup(wxEmptyString, Lodestar_PopWin::Message, this);
    // For "X Y" the loop disconnects X:, then Y:; after the last letter AfterFirst finds no space
    // and returns an empty string, which ends the loop.
    while (!letters.empty()) {
        const wxString drive = letters.BeforeFirst(' ') + ":";
        // The connection is removed from the user's profile too and cancelled even if it is in
        // use.
        const unsigned result = NetworkDrives::Current().CancelConnection(drive, NetworkDrives::UpdateProfile, true);
        if (result != NetworkDrives::NoError) {
            popup.kind = Lodestar_PopWin::Error;
            popup.SetMessage(wxString::Format(_("Cannot disconnect network drive \"%s\": %s (%d)"), drive,
                                              DriveErrorText(result), static_cast<int>(result)));
            popup.ShowModal();
        }
        letters = letters.AfterFirst(' ');
    }
    // After the disconnections the letters are scanned again and both controls rebuilt, so the
    // list and the combo show the new mappings.
    ScanDriveLetters();
    CreateLetterChoice();
    FillShareList();
}

void LodestarMapNetDriveDlg::OnPaint(wxPaintEvent&)
{
    // The paint context is created before the early return, so the paint event is answered even
    // when nothing is drawn.
    wxPaintDC dc(this);
    // The button exists only once the controls are built; before that nothing is drawn.
    if (!applyButton)
        return;
    dc.SetPen(wxPen(SeparatorColour, 1, wxPENSTYLE_SOLID));
    // Above the buttons, wherever the layout put them.
    const int y = applyButton->GetPosition().y - 10;
    dc.DrawLine(10, y, GetClientSize().x - 15, y);
}
