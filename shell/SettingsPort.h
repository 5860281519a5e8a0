#pragma once

#include <wx/string.h>

class NAS;

// What the system settings dialog needs of the controller: the current
// device, the edit copy it fills, the reachability test of the port choice
// and the sending of the settings. The application implements it over
// LodestarController (ControllerSettingsPort); tests implement it to see
// what would be sent.
class SettingsPort {
public:
    virtual ~SettingsPort() = default;

    // Null while no device is selected.
    virtual NAS* CurrentDevice() = 0;
    virtual NAS& EditDevice() = 0;
    // Replaces the edit copy with a fresh copy of the current device.
    virtual void SnapshotCurrent() = 0;
    virtual bool IsReachable(const wxString& address) const = 0;
    // Sends the configuration request built from the current device and
    // the edit copy. False when it could not be built: then nothing was
    // sent and no answer will come.
    virtual bool SendConfiguration() = 0;
    // The main window shows the device's new state.
    virtual void RefreshMainWindow() = 0;
};
