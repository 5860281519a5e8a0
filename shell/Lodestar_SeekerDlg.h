#pragma once

#include "shell/DeviceListCtrl.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class LodestarController;
class Lodestar_MainDlg;
class NAS;

// The device list: every device that answered the discovery broadcast. The
// user connects to one (it becomes the remembered and current device) or
// starts a new discovery. Until the first new discovery the answer dispatch
// may choose a device by itself.
class Lodestar_SeekerDlg : public wxDialog {
public:
    enum {
        ID_Dialog = 8705,
        ID_Connect = 8706,
        ID_Refresh = 8707,
        ID_DeviceList = 8709,
    };

    Lodestar_SeekerDlg(Lodestar_MainDlg* mainDlg, LodestarController& controller);

    // Rows again from the controller's device map; the selection is cleared.
    void FillDeviceList();

    // Forgets every device and the remembered one, and discovers anew. The
    // automatic choice ends here for good.
    void Rediscover();

    // Makes the selected device the remembered one and shows it; says so
    // when the device has left the list since it was selected.
    void ConnectSelected();

    // True from construction until the first rediscover.
    bool IsAutoSelect() const { return autoSelect; }

    DeviceListCtrl* GetDeviceList() const { return deviceList; }
    int GetSelectedIndex() const { return selectedIndex; }
    // Looked up anew each time: the device may have given way to another.
    NAS* GetSelectedDevice() const { return deviceList->DeviceAt(selectedIndex); }
    wxButton* GetConnectButton() const { return connectButton; }
    wxButton* GetRefreshButton() const { return refreshButton; }

private:
    void CreateControls();
    wxButton* CreateToolbarButton(wxWindow* toolbar, int id, const wxString& image, const wxString& label,
                                  const wxPoint& position);
    void InsertColumns();
    void ClearSelection();

    void OnConnect(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);

    Lodestar_MainDlg* mainDlg;
    LodestarController& controller;

    bool autoSelect = true;
    wxStaticText* description = nullptr;
    wxButton* connectButton = nullptr;
    wxButton* refreshButton = nullptr;
    DeviceListCtrl* deviceList = nullptr;
    int selectedIndex = -1;

    wxDECLARE_EVENT_TABLE();
};
