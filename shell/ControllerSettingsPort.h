#pragma once

#include "shell/SettingsPort.h"

#include <functional>

class LodestarController;

// The settings dialog's view of the real controller; the main window's
// refresh is handed in by whoever wires the dialog.
class ControllerSettingsPort : public SettingsPort {
public:
    ControllerSettingsPort(LodestarController& controller, std::function<void()> refreshMainWindow);

    NAS* CurrentDevice() override;
    NAS& EditDevice() override;
    void SnapshotCurrent() override;
    bool IsReachable(const wxString& address) const override;
    bool SendConfiguration() override;
    void RefreshMainWindow() override;

private:
    LodestarController& controller;
    std::function<void()> refresh;
};
