/*
 * Adapts the controller to the settings dialog's port, passing each request through and guarding
 * the calls that need a current device; the refresh callback is stored at construction and may be
 * empty.
 */
#include "shell/ControllerSettingsPort.h"

#include "discovery/LodestarController.h"

ControllerSettingsPort::ControllerSettingsPort(LodestarController& controller, std::function<void()> refreshMainWindow)
    : controller(controller), refresh(std::move(refreshMainWindow))
{
}

NAS* ControllerSettingsPort::CurrentDevice()
{
    return controller.currentDevice;
}

NAS& ControllerSettingsPort::EditDevice()
{
    return *controller.editDevice;
}

// Without a current device there is nothing to snapshot, so the call does nothing.
void ControllerSettingsPort::SnapshotCurrent()
{
    if (controller.currentDevice)
        controller.SnapshotCurrent();
}

bool ControllerSettingsPort::IsReachable(const wxString& address) const
{
    return controller.IsReachable(address);
}

bool ControllerSettingsPort::SendConfiguration()
{
    return controller.currentDevice &&
           controller.SendConfiguration(*controller.currentDevice, *controller.editDevice);
}

void ControllerSettingsPort::RefreshMainWindow()
{
    if (refresh)
        refresh();
}
