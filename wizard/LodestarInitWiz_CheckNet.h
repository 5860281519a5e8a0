#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/timer.h>

class NAS;
class wxAnimationCtrl;

// Waits for the device to take the wizard's network settings: the answer
// dispatch reports acceptance or refusal, or the wait runs out. The page has
// no usable button; Back from a later page passes over it.
class LodestarInitWiz_CheckNet : public LodestarInitWiz_PageBase {
public:
    enum { ID_Timer = 5377 };
    static constexpr int TickLimit = 40;

    explicit LodestarInitWiz_CheckNet(Lodestar_MainDlg* parent);

    // Run by the page that has just sent the network-settings request.
    void StartWait();

    // The answer dispatch's entries; outside a wait they do nothing.
    void OnNetworkSetSucceeded(const NAS& answer);
    void OnNetworkSetFailed();
    void OnTimer(wxTimerEvent& event);

    bool IsWaiting() const { return timer.IsRunning(); }
    wxAnimationCtrl* GetAnimation() const { return animation; }

protected:
    void StopWaiting() override;

private:
    void FallBack(const wxString& message);

    wxAnimationCtrl* animation = nullptr;
    int tickCount = 0;
    int tickLimit = TickLimit;
    wxTimer timer;

    wxDECLARE_EVENT_TABLE();
};
