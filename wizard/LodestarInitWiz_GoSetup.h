#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/gauge.h>
#include <wx/timer.h>

// Shown while the device applies the wizard's settings: the device's
// progress on a gauge with its stage, and a one-second wait for its answer
// that ends in the Final page, or in a message when the device falls silent.
// The user cannot leave while the setup runs.
class LodestarInitWiz_GoSetup : public LodestarInitWiz_PageBase {
public:
    enum { ID_Gauge = 6658, ID_Timer = 6659 };
    static constexpr int TickLimit = 120;

    explicit LodestarInitWiz_GoSetup(Lodestar_MainDlg* parent);

    // Percentages outside 0 to 100 are shown at the nearer end.
    void SetProgress(int percent);
    void SetStatusText(const wxString& text);

    // Starts the wait for a setup just sent: 0%, no ticks, the timer running,
    // no way out until it ends.
    void Arm();
    void OnTimer(wxTimerEvent& event);
    // One second of the wait.
    void Tick();
    bool IsWaiting() const { return timer.IsRunning(); }

    wxGauge* GetGauge() const { return gauge; }
    wxStaticText* GetStatusLabel() const { return statusLabel; }
    wxStaticText* GetPercentLabel() const { return percentLabel; }

    int tickCount = 0;
    int tickLimit = TickLimit;
    wxTimer timer;

protected:
    void StopWaiting() override;

private:
    void TimedOut();
    void Succeeded();
    void Failed(const wxString& message);
    void StoreMountPassword(const wxString& password);
    // On to the Final page, which tells how the setup ended.
    void Finish(bool succeeded);

    wxGauge* gauge = nullptr;
    wxString stageText;
    wxStaticText* statusLabel = nullptr;
    wxStaticText* percentLabel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
