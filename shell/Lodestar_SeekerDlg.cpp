/*
 * Lists the devices that discovery found in three columns and connects the main window to the one
 * the user picks. The rows come from the controller through the list control; the dialog keeps
 * only the index of the selected row. That index is cleared whenever the rows are refilled or
 * discovery starts again. Connecting passes the device and its row key to the controller,
 * refreshes the main window and swaps the two windows. Refresh empties the controller's device
 * list and sends a new discovery.
 */
#include "shell/Lodestar_SeekerDlg.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/ArialFont.h"
#include "shell/LanguageFlags.h"
#include "shell/LayoutFitter.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/ParentCentring.h"
#include "shell/PngResource.h"
#include "shell/ToolMessageBox.h"
#include "shell/WindowPresence.h"

#include <wx/confbase.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

#include <iterator>

namespace {

const wxColour ToolbarColour(197, 206, 211);

const char* const ColumnTitles[] = {wxTRANSLATE("Status"), wxTRANSLATE("Server Name"), wxTRANSLATE("IP Address")};
// All three columns start 100 wide, 300 in total, in a list 360 wide.
constexpr int ColumnWidth = 100;

wxFont ListFont()
{
    return ArialFont(9);
}

} // namespace

wxBEGIN_EVENT_TABLE(Lodestar_SeekerDlg, wxDialog)
    EVT_BUTTON(Lodestar_SeekerDlg::ID_Connect, Lodestar_SeekerDlg::OnConnect)
    EVT_BUTTON(Lodestar_SeekerDlg::ID_Refresh, Lodestar_SeekerDlg::OnRefresh)
    EVT_INIT_DIALOG(Lodestar_SeekerDlg::OnInitDialog)
    EVT_CLOSE(Lodestar_SeekerDlg::OnClose)
    EVT_LIST_ITEM_SELECTED(Lodestar_SeekerDlg::ID_DeviceList, Lodestar_SeekerDlg::OnItemSelected)
    EVT_LIST_ITEM_ACTIVATED(Lodestar_SeekerDlg::ID_DeviceList, Lodestar_SeekerDlg::OnItemActivated)
wxEND_EVENT_TABLE()

Lodestar_SeekerDlg::Lodestar_SeekerDlg(Lodestar_MainDlg* mainDlg, LodestarController& controller)
    : wxDialog(mainDlg, ID_Dialog, _("NAS Seeker"), wxDefaultPosition, wxSize(416, 276),
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      mainDlg(mainDlg),
      controller(controller)
{
    SetFont(ListFont());
    CreateControls();
    InsertColumns();
    LayoutFitter::Fit(this);
    // Opens over the main window (or where it last stood), not where the
    // window manager puts a new window.
    ParentCentring::Keep(*this);
}

void Lodestar_SeekerDlg::CreateControls()
{
    description = new wxStaticText(this, wxID_ANY, _("The following shows the discovered device in the network"),
                                   wxPoint(20, 10));

    auto* toolbar = new wxPanel(this, wxID_ANY, wxPoint(20, 33), wxSize(360, 30), wxBORDER_THEME);
    toolbar->SetBackgroundColour(ToolbarColour);
    // Refresh sits one button width to the right of Connect, and CreateToolbarButton makes each
    // button just as wide: 85, or 115 with long labels. So the two buttons touch.
    const int buttonWidth = LanguageFlags::longLabels ? 115 : 85;
    connectButton = CreateToolbarButton(toolbar, ID_Connect, "./resource/toolbar/connect.png", _("Connect"),
                                        wxPoint(0, 0));
    refreshButton = CreateToolbarButton(toolbar, ID_Refresh, "./resource/toolbar/refresh.png", _("Refresh"),
                                        wxPoint(buttonWidth, 0));

    deviceList = new DeviceListCtrl(this, ID_DeviceList, wxPoint(20, 70), wxSize(360, 150), controller);
    deviceList->SetFont(ListFont());
}

wxButton* Lodestar_SeekerDlg::CreateToolbarButton(wxWindow* toolbar, int id, const wxString& image,
                                                  const wxString& label, const wxPoint& position)
{
    // Icon and label in one button: a click anywhere on it, the label
    // included, is a click on the button.
    const int width = LanguageFlags::longLabels ? 115 : 85;
    auto* button = new wxButton(toolbar, id, label, position, wxSize(width, 27), wxBORDER_NONE);
    const wxBitmap icon = LoadPngResource(image);
    // A missing image leaves a button with text only.
    if (icon.IsOk())
        button->SetBitmap(icon, wxLEFT);
    button->SetBackgroundColour(ToolbarColour);
    button->SetCursor(wxCURSOR_HAND);
    return button;
}

void Lodestar_SeekerDlg::InsertColumns()
{
    for (int column = 0; column < static_cast<int>(std::size(ColumnTitles)); ++column)
        deviceList->InsertColumn(column, wxGetTranslation(ColumnTitles[column]), wxLIST_FORMAT_CENTRE, ColumnWidth);
    LayoutFitter::FitColumnTitles(deviceList, -1);
}

void Lodestar_SeekerDlg::ClearSelection()
{
    // -1 means no row is selected; ConnectSelected then does nothing, and OnConnect asks the user
    // to select one.
    selectedIndex = -1;
}

void Lodestar_SeekerDlg::FillDeviceList()
{
    deviceList->Fill();
    // The refilled rows may be in another order, so the old index is dropped.
    ClearSelection();
}

void Lodestar_SeekerDlg::Rediscover()
{
    autoSelect = false;
    // The rows, the selection and the controller's devices are all emptied before SendDiscover, so
    // an old row index cannot point into the new list.
    deviceList->Clear();
    InsertColumns();
    ClearSelection();
    controller.allDevices.clear();
    controller.ClearSelection();
    controller.SendDiscover();
}

// A selected device may have given way to others since the rows were
// filled: the user is told, and the rows show the list as it is now.
void Lodestar_SeekerDlg::ConnectSelected()
{
    if (selectedIndex == -1)
        return;
    const NAS* selectedDevice = GetSelectedDevice();
    if (!selectedDevice) {
        ShowToolMessageBox(_("The selected NAS is no longer in the list. Please select a NAS to connect."),
                           _("Message"), wxOK | wxCENTRE, this);
        FillDeviceList();
        return;
    }
    // The row's key goes with the device. The main window is updated before it is shown, so it
    // opens on the newly selected device.
    controller.SelectNAS(*selectedDevice, deviceList->KeyAt(selectedIndex));
    mainDlg->UpdateInfo();
    Hide();
    mainDlg->Show();
}

void Lodestar_SeekerDlg::OnConnect(wxCommandEvent&)
{
    // Both must hold: the control reports a selected row, and OnItemSelected has recorded an index
    // that no refill has cleared since.
    if (deviceList->GetSelectedItemCount() > 0 && selectedIndex != -1)
        ConnectSelected();
    else
        ShowToolMessageBox(_("Please select a NAS to connect."), _("Message"), wxOK | wxCENTRE, this);
}

void Lodestar_SeekerDlg::OnRefresh(wxCommandEvent&)
{
    Rediscover();
}

void Lodestar_SeekerDlg::OnInitDialog(wxInitDialogEvent&)
{
    FillDeviceList();
    Refresh();
}

// With a remembered device the main window takes the list's place; without
// one the list is the program's only window and is put away as such.
void Lodestar_SeekerDlg::OnClose(wxCloseEvent&)
{
    const wxConfigBase* config = controller.GetConfig();
    // A remembered device means a non-empty /Selected/MAC1 in the configuration; a missing
    // configuration counts as no remembered device.
    if (!config || !config->HasGroup("/Selected") || config->Read("/Selected/MAC1", wxString()).empty()) {
        WindowPresence::PutAway(*this);
        return;
    }
    Hide();
    WindowPresence::BringToFront(*mainDlg);
}

void Lodestar_SeekerDlg::OnItemSelected(wxListEvent& event)
{
    // The tooltip changes only when the row still maps to a device; otherwise the previous tooltip
    // stays.
    selectedIndex = event.GetIndex();
    if (const NAS* selectedDevice = GetSelectedDevice()) {
        wxString info;
        selectedDevice->GetInfoText(info);
        deviceList->SetToolTip(info);
        wxToolTip::Enable(true);
    }
    // Skipped so that the list control's own handling of the selection still runs.
    event.Skip();
}

void Lodestar_SeekerDlg::OnItemActivated(wxListEvent&)
{
    ConnectSelected();
}
