#pragma once

#include "discovery/DispatchObserver.h"
#include "discovery/LodestarController.h"
#include "shell/ControllerLoginPort.h"
#include "shell/ControllerSettingsPort.h"
#include "shell/TrayHost.h"
#include "wizard/UploaderHandOff.h"

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

class LodestarConfig;
class LodestarMainTools;
class LodestarSocketHandler;
class LodestarTaskBarIcon;
class Lodestar_ConfigDlg;
class Lodestar_MainDlg;
class Lodestar_SeekerDlg;
class FerryUploader;
class InstanceHandOff;
class InstanceLock;
class OpenModalDialogs;
class OpenPopupMenus;

// The application: starts the program as one instance with its language,
// resource folder and configuration, binds to the network, returns to the
// remembered device or discovers devices, and ends in order. The answer
// dispatch reaches the windows through it.
class LodestarApp : public wxApp, public DispatchObserver, public TrayHost, public UploaderHandOff {
public:
    enum {
        ID_StartupTimer = 6528,
        ID_ShowMainTimer = 6529,
        ID_DeviceListTimer = 6530,
        ID_EndingTimer = 6531,
    };

    // Seconds the device list waits for a device to be chosen at start.
    static constexpr int StartupTickLimit = 5;
    // The remembered device's answer gets this long before the main window
    // shows it.
    static constexpr int RememberedDeviceWaitMs = 3000;
    // How long the device list's refills are gathered into one.
    static constexpr int DeviceListRefillMs = 50;
    // How often an exit looks again whether the open dialogs have unwound.
    static constexpr int EndingStepMs = 20;

    LodestarApp();
    ~LodestarApp() override;

    bool OnInit() override;
    int OnExit() override;

    // One tick of the start-up timer: the device list comes up when no
    // device was shown in time.
    void StartupTick();
    // Ends the program the way a session end does, whatever menus and
    // dialogs are open: menus are closed as by Escape, dialogs ended as by
    // Cancel, then the exit steps run once.
    void EndSession();

    // Answer dispatch entry points.
    void FillDeviceList() override;
    bool IsAutoSelectOn() const override;
    void UpdateInfo() override;
    void ShowMainWindow() override;
    void OnNetworkSetSucceeded(const NAS& answer) override;
    void OnNetworkSetFailed() override;
    bool HasWizardPages() const override;
    bool IsPasswordChangeRequested() const override;
    void SetProgress(int percent) override;
    void SetStatusText(const wxString& text) override;
    void ResetProgressTicks() override;
    void UpdateDeviceIP(const wxString& mac, const wxString& ip) override;

    // What the notification-area icon reads and runs.
    wxConfigBase& Config() override;
    const NAS* CurrentDevice() const override;
    wxTopLevelWindow* MainWindow() const override;
    wxTopLevelWindow* DeviceList() const override;
    TrayUploader* Uploader() const override;
    bool SetupBusy() const override;
    void RunUploaderCommand() override;

    // The wizard's hand-off to the uploader.
    void HideDropWindow() override;
    void StartUploader() override;
    void ExitApplication() override;

    LodestarController controller;
    // One program per data folder: held from start to exit.
    std::unique_ptr<InstanceLock> instanceChecker;
    // Where a later start of the program asks this one to show itself.
    std::unique_ptr<InstanceHandOff> instanceHandOff;
    Lodestar_MainDlg* mainDlg = nullptr;
    Lodestar_SeekerDlg* seekerDlg = nullptr;
    Lodestar_ConfigDlg* configDlg = nullptr;
    std::unique_ptr<LodestarConfig> config;
    // The login pop-ups and the settings dialog reach the controller
    // through these.
    ControllerLoginPort loginPort;
    ControllerSettingsPort settingsPort;
    std::unique_ptr<LodestarMainTools> mainTools;
    std::unique_ptr<LodestarTaskBarIcon> taskBarIcon;
    // The uploader outlives its windows, which the toolkit destroys after
    // the exit, so that nothing they show is gone before them.
    std::unique_ptr<FerryUploader> uploader;
    // True while a device setup started by the wizard runs; the
    // notification-area icon offers no menu then.
    bool setupBusy = false;

private:
    bool CheckResourceDir();
    bool CheckSingleInstance();
    void ListenForLaterStarts();
    void ShowCurrentWindow();
    void OpenConfiguration();
    static wxString ChooseQueueFile();
    void ReportUnreadableFiles();
    void LogToStandardError();
    void CreateTaskBarIcon();
    void CheckNICNumber();
    void CreateWindows();
    void ReturnToRememberedDevice();
    void ShowToolError(const wxString& message);
    void RestoreNetworkDrives();
    void CreateUploader();
    void StartStartupTimer();

    void OnStartupTimer(wxTimerEvent& event);
    void OnShowMainTimer(wxTimerEvent& event);
    void OnDeviceListTimer(wxTimerEvent& event);
    void OnEndSession(wxCloseEvent& event);
    void OnEndingTimer(wxTimerEvent& event);

    std::unique_ptr<LodestarSocketHandler> socketHandler;
    // Where the upload queue is kept in this run; empty for nowhere.
    wxString queueFile;
    int startupTicks = 0;
    wxTimer startupTimer;
    wxTimer showMainTimer;
    wxTimer deviceListTimer;
    std::unique_ptr<OpenModalDialogs> modalDialogs;
    std::unique_ptr<OpenPopupMenus> popupMenus;
    wxTimer endingTimer;

    wxDECLARE_EVENT_TABLE();
};
