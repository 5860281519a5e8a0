#pragma once

#include "shell/TrayMenu.h"
#include "shell/TrayUploader.h"

#include <wx/taskbar.h>
#include <wx/timer.h>

class TrayHost;

// The program's icon in the notification area. One click shows the menu
// after a second; two clicks within that second bring the main window or the
// device list to the front instead. The drop window shows the same menu as
// its own and binds the menu ids to the same handlers.
class LodestarTaskBarIcon : public wxTaskBarIcon {
public:
    enum { ID_CLICK_TIMER = 532 };

    // How long the icon waits for a second click before showing the menu.
    static constexpr int clickIntervalMs = 1000;

    explicit LodestarTaskBarIcon(TrayHost& host);

    // A new menu built from the state at this moment; null while a device
    // setup runs. The caller owns it.
    wxMenu* CreatePopupMenu() override;

    // True between a first click and the second click or the menu.
    bool IsClickPending() const { return clickTimer.IsRunning(); }

    void OnLeftUp(wxTaskBarIconEvent& event);
    void OnClickTimer(wxTimerEvent& event);
    void OnDoubleClick(wxTaskBarIconEvent& event);

    void OnMenuBucket(wxCommandEvent& event);
    void OnMenuMainScreen(wxCommandEvent& event);
    void OnMenuSeeker(wxCommandEvent& event);
    void OnMenuAutoStart(wxCommandEvent& event);
    void OnMenuStayOnTop(wxCommandEvent& event);
    void OnMenuAbout(wxCommandEvent& event);
    void OnMenuExit(wxCommandEvent& event);

    // The About box's text: product, version and build date.
    static wxString AboutText();

private:
    TrayMenuState ReadMenuState() const;
    // What the uploader shows; nothing while there is none.
    TrayUploaderState UploaderState() const;
    void RunDoubleClickAction();
    bool SharesKnown() const;
    void RestoreMainWindow();

    TrayHost& host;
    wxTimer clickTimer;

    wxDECLARE_EVENT_TABLE();
};
