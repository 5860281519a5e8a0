#pragma once

#include <wx/string.h>

class NAS;

// The windows that the answer dispatch feeds, seen from the engine. The
// application implements it over its device list, main window, wizard pages
// and job queue; tests implement it to record what the dispatch did. Every
// call is made on the GUI thread.
class DispatchObserver
{
public:
    virtual ~DispatchObserver() = default;

    // Device list: refill from the controller's device map.
    virtual void FillDeviceList() = 0;
    // Device list: whether the first suitable device may still be chosen
    // without the user (true from start-up until the first rediscover).
    virtual bool IsAutoSelectOn() const = 0;

    // Main window: show the current device's new facts.
    virtual void UpdateInfo() = 0;
    // Main window: a device was chosen automatically.
    virtual void ShowMainWindow() = 0;

    // Wizard network check: the device took, or refused, the new settings.
    virtual void OnNetworkSetSucceeded(const NAS& answer) = 0;
    virtual void OnNetworkSetFailed() = 0;

    // Whether the main window has made its wizard pages yet; progress
    // reports that come earlier are ignored.
    virtual bool HasWizardPages() const = 0;
    // Wizard password page: whether a new administrator password was typed.
    virtual bool IsPasswordChangeRequested() const = 0;
    // Wizard setup progress page.
    virtual void SetProgress(int percent) = 0;
    virtual void SetStatusText(const wxString& text) = 0;
    // The progress page's count of ticks without progress := 0.
    virtual void ResetProgressTicks() = 0;

    // Job queue: jobs of the device with this MAC text move to a new address.
    virtual void UpdateDeviceIP(const wxString& mac, const wxString& ip) = 0;
};
