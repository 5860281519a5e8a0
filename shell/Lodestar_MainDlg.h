#pragma once

#include <array>
#include <map>

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/timer.h>

class LodestarConfig;
class LodestarController;
class LodestarMainTools;
class Lodestar_ConfigDlg;
class Lodestar_SeekerDlg;
class LodestarInitWiz_CheckNet;
class LodestarInitWiz_Confirm;
class LodestarInitWiz_Final;
class LodestarInitWiz_General;
class LodestarInitWiz_GoSetup;
class LodestarInitWiz_PageBase;
class LodestarInitWiz_Passwd;
class LodestarInitWiz_SetupEth;
class LodestarInitWiz_SetupPPPoE;
class LodestarInitWiz_Start;
class LodestarInitWiz_Vol;
class LodestarInitWiz_WizType;
class NAS;
class UploaderWindows;

// The classic models run the initialization wizard and the uploader; the
// cloud models reach the cloud portal. Exact, case-sensitive model names.
bool IsClassicModel(const wxString& model);
bool IsCloudModel(const wxString& model);

// The main window: shows the current device (picture, name, addresses,
// firmware, status, capacity) above the grid of tools, and sends the user
// back to the device list when the device never answers.
class Lodestar_MainDlg : public wxDialog {
public:
    enum {
        ID_Dialog = 6469,
        ID_WaitTimer = 6470,
        ID_Seeker = 6471,
        ID_RunWizard = 6472,
        ID_Help = 6474,
        ID_Close = 6475,
        ID_Configuration = 6476,
        ID_Picture = 6478,
        ID_Desktop = 6479,
        ID_Ferry = 6481,
        ID_NetworkDrive = 6482,
        ID_SharedFolder = 6483,
        ID_EMule = 6484,
        ID_PyLoad = 6485,
        ID_P2PDownload = 6486,
        ID_WordPress = 6487,
        ID_Gallery = 6488,
        ID_Smart = 6490,
        ID_Dropbox = 6491,
        ID_Skyvault = 6492,
        ID_MenuWizard = 6495,
        ID_MenuSettings = 6496,
        ID_MenuAdministration = 6497,
    };

    // Ticks of the one-second wait for the device's name before giving up.
    static constexpr int WaitTickLimit = 30;

    explicit Lodestar_MainDlg(LodestarController& controller);
    ~Lodestar_MainDlg() override;

    // The device list that the seeker command and the give-up road show.
    void SetSeeker(Lodestar_SeekerDlg* seeker);

    // What the tool and menu commands reach: the tools, the settings dialog
    // and the configuration that the drive-mapping dialog reads. Until they
    // are given, the commands do nothing.
    void SetTools(LodestarMainTools* tools, Lodestar_ConfigDlg* configDlg, LodestarConfig* config);
    // The uploader's windows, which the uploader command shows and the way
    // back to the device list hides; none until given.
    void SetUploader(UploaderWindows* uploaderWindows);
    UploaderWindows* Uploader() const { return uploader; }

    // The uploader command: the uploader login, then the uploader's windows.
    void RunFerry();

    // Shows the current device again; does nothing without one.
    void UpdateInfo();

    // One tick of the wait for the device's name (the timer's handler).
    void OnWaitTick();

    // Hides this window, starts a new discovery and shows the device list.
    void ShowSeeker();

    void EnableToolsForStatus(int status);

    // What the window shows, for those who check it.
    int GetShownStatus() const { return shownStatus; }
    const wxString& GetNameText() const { return nameText; }
    const wxString& GetIPText() const { return ipText; }
    const wxString& GetMACText() const { return macText; }
    const wxString& GetFirmwareText() const { return firmwareText; }
    const wxString& GetTotalText() const { return totalText; }
    const wxString& GetUsedText() const { return usedText; }
    const wxString& GetFreeText() const { return freeText; }
    int GetGaugeValue() const { return gauge->GetValue(); }
    bool IsWaiting() const { return timer.IsRunning(); }
    wxMenu* GetConfigMenu() const { return configMenu; }
    wxBitmapButton* GetToolButton(int id) const;
    wxStaticText* GetToolLabel(int id) const;
    wxBitmapButton* GetPictureButton() const { return pictureButton; }
    wxButton* GetWizardButton() const { return wizardButton; }

    LodestarController& GetController() const { return controller; }

    // The initialization wizard: its pages are made on first use and kept;
    // the Welcome page's modal run is the command's run.
    void OnMenuWizard(wxCommandEvent& event);
    void RunWizard();
    bool HasWizardPages() const { return startPage != nullptr; }
    // Makes the pages once; later calls do nothing.
    void CreateWizardPages();
    // The pages as pages, by place in the order of making; an entry stays
    // null until its page is made.
    enum class Wiz { Start, Type, CheckNet, Vol, Passwd, Confirm, PPPoE, SetupEth, General, GoSetup, Final, Count };
    using WizardPageList = std::array<LodestarInitWiz_PageBase*, static_cast<size_t>(Wiz::Count)>;
    LodestarInitWiz_PageBase* WizardPage(Wiz which) const { return wizardPages[static_cast<size_t>(which)]; }
    const WizardPageList& WizardPages() const { return wizardPages; }

    // True while a device setup started by the wizard runs. The application
    // hands over its own flag, which the notification-area icon reads.
    void SetSetupBusyFlag(bool& flag) { setupBusy = &flag; }
    bool& SetupBusy() const { return *setupBusy; }

    LodestarInitWiz_Start* startPage = nullptr;
    LodestarInitWiz_WizType* wizTypePage = nullptr;
    LodestarInitWiz_CheckNet* checkNetPage = nullptr;
    LodestarInitWiz_Passwd* passwdPage = nullptr;
    LodestarInitWiz_Confirm* confirmPage = nullptr;
    LodestarInitWiz_SetupPPPoE* pppoePage = nullptr;
    LodestarInitWiz_SetupEth* setupEthPage = nullptr;
    LodestarInitWiz_Vol* volPage = nullptr;
    LodestarInitWiz_General* generalPage = nullptr;
    LodestarInitWiz_GoSetup* goSetupPage = nullptr;
    LodestarInitWiz_Final* finalPage = nullptr;

private:
    struct Tool {
        wxBitmapButton* button;
        wxStaticText* label;
    };

    void CreateControls();
    void CreateTools();
    void CreateConfigMenu();
    void HoldWhileWizardShown();
    template <class Page>
    Page* MakeWizardPage(Wiz which);

    void ShowWaiting();
    void ShowDevice(const NAS& device);
    void RebuildConfigMenu();
    void HideTools();
    void ShowCapacity(const NAS& device);
    void LayOutTools(const NAS& device);
    void PlaceTool(int id, wxPoint& position);
    void ShowPicture(const NAS& device);
    void ShowDiskState(const NAS& device);
    void EnableBaseTools(bool enable);

    wxBitmap LoadModelPicture(const NAS& device);
    void WrapToolLabels();
    void AdvanceToolPosition(wxPoint& position);

    void OnPaint(wxPaintEvent& event);
    void PaintDeviceTexts(wxDC& dc);
    void PaintTitle(wxDC& dc);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSeeker(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnConfigButton(wxCommandEvent& event);
    void OnRunWizard(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnWebTool(wxCommandEvent& event);
    void OnNetworkDrive(wxCommandEvent& event);
    void OnSharedFolder(wxCommandEvent& event);
    void OnFerry(wxCommandEvent& event);
    void OnSkyvault(wxCommandEvent& event);
    void OnMenuSettings(wxCommandEvent& event);

    // Whether the control or menu item behind a command is there for the
    // user now: shown and enabled.
    bool IsCommandOpen(int id) const;
    // The current device when the command may run on it, else null.
    NAS* CommandDevice(int id) const;

    static bool InCaptionArea(const wxPoint& position);

    LodestarController& controller;
    Lodestar_SeekerDlg* seeker = nullptr;
    LodestarMainTools* mainTools = nullptr;
    Lodestar_ConfigDlg* configDlg = nullptr;
    LodestarConfig* config = nullptr;
    UploaderWindows* uploader = nullptr;

    wxBitmap background;
    wxPoint dragOffset;
    wxBitmap pictureBitmap;
    wxBitmap helpBitmap;
    wxBitmap arrowBitmap;
    wxBitmapButton* helpButton = nullptr;
    wxBitmapButton* configButton = nullptr;
    wxBitmapButton* pictureButton = nullptr;
    std::map<int, Tool> tools;
    wxStaticText* myToolsLabel = nullptr;
    wxString nameText;
    wxString ipText;
    wxString macText;
    wxString firmwareText;
    int shownStatus = 0;
    wxString totalText;
    wxString usedText;
    wxString freeText;
    wxGauge* gauge = nullptr;
    wxTimer timer;
    int tickCount = 0;
    bool gaveUp = false;
    wxButton* seekerButton = nullptr;
    wxButton* wizardButton = nullptr;
    wxMenu* configMenu = nullptr;
    wxMenuItem* menuWizardItem = nullptr;
    wxMenuItem* menuSettingsItem = nullptr;
    wxMenuItem* menuAdminItem = nullptr;
    bool classicModel = false;
    bool cloudModel = false;
    // Distance between neighbouring tools: the grid's, or more for long words.
    int toolStep = 0;
    WizardPageList wizardPages{};
    bool ownSetupBusy = false;
    bool* setupBusy = &ownSetupBusy;

    wxDECLARE_EVENT_TABLE();
};
