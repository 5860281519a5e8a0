#pragma once

#include <wx/defs.h>
#include <wx/string.h>

#include <optional>
#include <vector>

// Ids of the notification-area menu; the drop window routes the same ids to
// the icon's handlers.
enum TrayMenuId {
    ID_TRAY_BUCKET = 514,
    ID_TRAY_MAIN_SCREEN = 515,
    ID_TRAY_SEEKER = 516,
    ID_TRAY_AUTO_START = 518,
    ID_TRAY_STAY_ON_TOP = 519,
    ID_TRAY_ABOUT = 520,
    ID_TRAY_EXIT = 521,
};

// Everything the menu depends on, read at the moment it is shown.
struct TrayMenuState {
    bool setupBusy = false;
    bool deviceRemembered = false;  // the configuration has "/Selected"
    bool uploaderSetUp = false;     // the configuration has "/Ferry/Username"
    bool hasCurrentDevice = false;
    wxString hostName;
    bool classicModel = false;
    int diskCount = 0;
    wxString volumeType;
    bool mainWindowShown = false;
    bool deviceListShown = false;
    bool dropWindowShown = false;
    bool dropWindowMinimised = false;
    bool dropWindowOnTop = false;
    bool runAtStartup = false;
};

struct TrayMenuEntry {
    int id = wxID_SEPARATOR;
    wxString label;
    wxItemKind kind = wxITEM_SEPARATOR;
    bool checked = false;
    bool enabled = true;
};

struct TrayMenu {
    wxString title;
    std::vector<TrayMenuEntry> entries;
};

// The menu for a state; none while a device setup runs, so that nothing
// interferes with the device until it has finished.
std::optional<TrayMenu> ComposeTrayMenu(const TrayMenuState& state);
