#include "shell/LodestarApp.h"

#include "discovery/LodestarSocketHandler.h"
#include "platform/AutoStart.h"
#include "platform/ExecutableDir.h"
#include "platform/FileReadProblem.h"
#include "platform/InstanceHandOff.h"
#include "platform/InstanceLock.h"
#include "platform/NetworkDrives.h"
#include "platform/OpenFileLimit.h"
#include "platform/SessionEndSignals.h"
#include "platform/UserPaths.h"
#include "shell/LanguageSetup.h"
#include "shell/LodestarArtProvider.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarMainTools.h"
#include "shell/LodestarTaskBarIcon.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/MacText.h"
#include "shell/OpenModalDialogs.h"
#include "shell/OpenPopupMenus.h"
#include "shell/PopLoginAsker.h"
#include "shell/StartupWarning.h"
#include "shell/ToolMessageBox.h"
#include "shell/TrayUploader.h"
#include "shell/WindowPresence.h"
#include "uploader/window/FerryBucket.h"
#include "uploader/window/FerryUploader.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/imaggif.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <array>

namespace {

const wxString NoAddress = "0.0.0.0";
const wxString Loopback = "127.0.0.1";
// The usual soft limit of open files.
constexpr size_t DefaultOpenFiles = 1024;

// The uploader's account belongs to one device; these keys go when another
// device is remembered.
const char* const UploaderAccountKeys[] = {
    "/Ferry/Username", "/Ferry/Password", "/Ferry/RememberMe", "/Ferry/MAC",
    "/Ferry/IP",       "/Ferry/Port",     "/Ferry/ShareList",
};

bool HasResourceFolder(const wxString& folder)
{
    return !folder.empty() && wxDirExists(folder + wxFILE_SEP_PATH + "resource");
}

} // namespace

wxBEGIN_EVENT_TABLE(LodestarApp, wxApp)
    EVT_END_SESSION(LodestarApp::OnEndSession)
    EVT_TIMER(LodestarApp::ID_StartupTimer, LodestarApp::OnStartupTimer)
    EVT_TIMER(LodestarApp::ID_ShowMainTimer, LodestarApp::OnShowMainTimer)
    EVT_TIMER(LodestarApp::ID_DeviceListTimer, LodestarApp::OnDeviceListTimer)
    EVT_TIMER(LodestarApp::ID_EndingTimer, LodestarApp::OnEndingTimer)
wxEND_EVENT_TABLE()

LodestarApp::LodestarApp()
    : loginPort(controller),
      settingsPort(controller, [this] { UpdateInfo(); }),
      startupTimer(this, ID_StartupTimer),
      showMainTimer(this, ID_ShowMainTimer),
      deviceListTimer(this, ID_DeviceListTimer),
      endingTimer(this, ID_EndingTimer)
{
}

LodestarApp::~LodestarApp() = default;

bool LodestarApp::OnInit()
{
    configAnswerExpected = false;
    // Room for the reachability tests under way beside the usual share of
    // windows, files and transfers.
    OpenFileLimit::Raise(LodestarSocketHandler::MaxRunningTests + LodestarSocketHandler::UrgentTestSlots
                         + DefaultOpenFiles);
    LanguageSetup::Apply(ExecutableDir());
    if (!CheckResourceDir() || !CheckSingleInstance())
        return false;
    if (!wxApp::OnInit())
        return false;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxArtProvider::Push(new LodestarArtProvider);
    modalDialogs = std::make_unique<OpenModalDialogs>();
    popupMenus = std::make_unique<OpenPopupMenus>();
    OpenConfiguration();
    LogToStandardError();
    queueFile = ChooseQueueFile();
    ReportUnreadableFiles();
    CreateTaskBarIcon();
    SessionEndSignals::Install([this] { EndSession(); });
    CheckNICNumber();
    CreateWindows();
    CallAfter([this] { RestoreNetworkDrives(); });
    const bool remembered = config->HasGroup("/Selected");
    if (remembered)
        ReturnToRememberedDevice();
    else
        controller.SendDiscover();
    CreateUploader();
    UploaderHandOff::Use(this);
    if (!remembered)
        StartStartupTimer();
    return true;
}

bool LodestarApp::CheckResourceDir()
{
    // Pictures are loaded by paths relative to the executable's folder, so
    // that folder becomes the working folder whatever the program was
    // started from.
    for (const wxString& folder : {wxString(ExecutableDir()), wxPathOnly(RunAtStartupProgram())}) {
        if (HasResourceFolder(folder) && wxSetWorkingDirectory(folder))
            return true;
    }
    wxMessageBox(_("The Lodestar program may be corrupted. Please re-install it."), _("Warning"),
                 wxOK | wxICON_INFORMATION);
    return false;
}

bool LodestarApp::CheckSingleInstance()
{
    // A lock that cannot be had does not keep the program from running;
    // only another running program does. The user is told at the start.
    UserPaths::EnsureDataDir();
    instanceChecker = std::make_unique<InstanceLock>();
    const InstanceLock::Result locked = instanceChecker->Acquire(UserPaths::DataDir().utf8_string(),
                                                                 UserPaths::InstanceLockFile().utf8_string());
    if (locked != InstanceLock::Result::HeldByAnother) {
        ListenForLaterStarts();
        return true;
    }
    instanceChecker.reset();
    // The running program shows itself; only one that cannot be reached
    // leaves the user to be told that it runs.
    if (!InstanceHandOff::RequestShow(UserPaths::InstanceSocket().utf8_string()))
        wxMessageBox(_("Another Lodestar exists and is running."), _("Caution!"), wxOK | wxICON_INFORMATION);
    return false;
}

// The request comes on the hand-over's own thread and is answered on the
// GUI thread, once the windows are there.
void LodestarApp::ListenForLaterStarts()
{
    instanceHandOff = std::make_unique<InstanceHandOff>([this] { CallAfter([this] { ShowCurrentWindow(); }); });
    instanceHandOff->Listen(UserPaths::InstanceSocket().utf8_string());
}

// The window the user last had: the device list while it is up or while no
// device is remembered, else the main window.
void LodestarApp::ShowCurrentWindow()
{
    if (!instanceHandOff || !mainDlg || !seekerDlg || !config)
        return;
    const bool deviceListCurrent = seekerDlg->IsShown() || !config->HasGroup("/Selected");
    WindowPresence::BringToFront(deviceListCurrent ? static_cast<wxTopLevelWindow&>(*seekerDlg) : *mainDlg);
}

// The toolkit's own warnings about a file it cannot read are kept back:
// ReportUnreadableFiles says it once, with what follows for the user.
void LodestarApp::OpenConfiguration()
{
    UserPaths::EnsureDataDir();
    wxLogNull quiet;
    config = std::make_unique<LodestarConfig>(UserPaths::ConfigFile());
    controller.SetConfig(config.get());
}

// The upload queue goes to the task file; while that cannot be read, to the
// kept file beside it, unless that cannot be read or written either: then
// nowhere, and no file is replaced.
wxString LodestarApp::ChooseQueueFile()
{
    if (FileReadProblem(UserPaths::TaskFile(), UserPaths::QueueFileLimit).empty())
        return UserPaths::TaskFile();
    if (FileReadProblem(UserPaths::KeptTaskFile(), UserPaths::QueueFileLimit).empty() && UserPaths::DataDirWritable())
        return UserPaths::KeptTaskFile();
    return wxString();
}

void LodestarApp::ReportUnreadableFiles()
{
    StartupWarning warning;
    const wxString dataDir = UserPaths::DataDir();
    if (instanceChecker && instanceChecker->Error() != 0) {
        const wxString why = ErrorText(instanceChecker->Error());
        if (wxDirExists(dataDir))
            warning.FolderNotLocked(dataDir, why);
        else
            warning.NoDataFolder(dataDir, why);
    }
    if (!config->ReadProblem().empty())
        warning.SettingsUnreadable(config->Path(), config->ReadProblem());
    const wxString drives = UserPaths::NetDrivesFile();
    const wxString drivesProblem = FileReadProblem(drives, UserPaths::SettingsFileLimit);
    if (!drivesProblem.empty())
        warning.SettingsUnreadable(drives, drivesProblem);
    const wxString tasks = UserPaths::TaskFile();
    const wxString tasksProblem = FileReadProblem(tasks, UserPaths::QueueFileLimit);
    if (!tasksProblem.empty())
        warning.TaskFileUnreadable(tasks, tasksProblem, queueFile);
    const wxString kept = UserPaths::KeptTaskFile();
    const wxString keptProblem = FileReadProblem(kept, UserPaths::QueueFileLimit);
    if (!keptProblem.empty())
        warning.KeptQueueUnreadable(kept, keptProblem);
    const wxString message = warning.Text();
    if (message.empty())
        return;
    wxLogWarning("%s", message);
    CallAfter([message] { ShowToolMessageBox(message, _("Warning"), wxOK | wxICON_WARNING, nullptr); });
}

void LodestarApp::LogToStandardError()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

void LodestarApp::CreateTaskBarIcon()
{
    taskBarIcon = std::make_unique<LodestarTaskBarIcon>(*this);
    taskBarIcon->SetIcon(wxIcon("resource/icons/AppIcon.ico", wxBITMAP_TYPE_ICO), _("Lodestar"));
}

void LodestarApp::CheckNICNumber()
{
    for (size_t i = 0; i < controller.adapters.size(); ++i) {
        const wxString& ip = controller.adapters[i].ip;
        if (ip != NoAddress && ip != Loopback) {
            controller.UseAdapter(static_cast<int>(i));
            socketHandler = std::make_unique<LodestarSocketHandler>(controller, *this);
            socketHandler->SetCustomerMarker(UserPaths::AllCustomersMarker());
            socketHandler->Attach();
            return;
        }
    }
    wxLogError("Active NIC is 0");
}

void LodestarApp::CreateWindows()
{
    mainDlg = new Lodestar_MainDlg(controller);
    mainDlg->SetSetupBusyFlag(setupBusy);
    seekerDlg = new Lodestar_SeekerDlg(mainDlg, controller);
    mainDlg->SetSeeker(seekerDlg);
    // The administrator login of the settings dialog opens over the dialog
    // itself, which exists only once this asker is handed to it.
    configDlg = new Lodestar_ConfigDlg(mainDlg, settingsPort, [this](LoginPrompt& prompt) {
        return PopLoginAsker(loginPort, configDlg)(prompt);
    });
    mainTools = std::make_unique<LodestarMainTools>(
        *config, [this](const NAS& device) { return controller.ReachableAddress(device); },
        PopLoginAsker(loginPort, mainDlg), [this](const wxString& message) { ShowToolError(message); });
    mainDlg->SetTools(mainTools.get(), configDlg, config.get());
    Launcher::SetFailureHandler([this](Launcher::Target target, const wxString& shown) {
        ShowToolError(LodestarMainTools::OpenFailureText(target, shown));
    });
}

// A start of the program stands for the login at which the system would
// connect the persistent drive letters again: with the drive credentials.
void LodestarApp::RestoreNetworkDrives()
{
    if (config)
        NetworkDrives::Current().RestoreAtLogin(config->Read("/Mount/Username", wxString()),
                                                config->ReadPassword("/Mount/Password"));
}

// A tool that cannot act says why, over the main window while it is shown.
void LodestarApp::ShowToolError(const wxString& message)
{
    wxWindow* parent = mainDlg && mainDlg->IsShown() ? mainDlg : nullptr;
    ShowToolMessageBox(message, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

void LodestarApp::ReturnToRememberedDevice()
{
    const wxString mac = config->Read("/Selected/MAC1", wxString());
    const wxString model = config->Read("/Selected/ModelID", wxString());
    wxString uploaderMac;
    if (config->Read("/Ferry/MAC", &uploaderMac) && uploaderMac != mac) {
        for (const char* key : UploaderAccountKeys)
            config->DeleteEntry(key, true);
        config->Flush();
    }
    // A malformed MAC text gives zero bytes, which no device answers to, so
    // the main window gives up on it in time.
    std::array<uint8_t, MacSize> bytes;
    MacTextToBytes(mac, bytes);
    NAS& device = controller.currentRecord;
    std::copy(bytes.begin(), bytes.end(), device.mac1);
    device.SetModID(model.ToStdString());
    controller.SendGetConfig();
    // The device's answers are handled while the window waits, so the main
    // window shows what already came.
    showMainTimer.StartOnce(RememberedDeviceWaitMs);
}

// An unreadable task file is left alone and the queue is kept beside it;
// once it reads again, what was kept beside it is taken back into it.
void LodestarApp::CreateUploader()
{
    const bool intoTaskFile = queueFile == UserPaths::TaskFile();
    uploader = std::make_unique<FerryUploader>(
        mainDlg, *config, [this]() -> const NAS* { return controller.currentDevice; }, queueFile);
    uploader->Bucket()->SetMenuSource([this] { return taskBarIcon->CreatePopupMenu(); }, taskBarIcon.get());
    mainDlg->SetUploader(uploader.get());
    uploader->Start(intoTaskFile ? UserPaths::KeptTaskFile() : wxString());
}

void LodestarApp::StartStartupTimer()
{
    startupTicks = 0;
    startupTimer.Start(1000);
}

void LodestarApp::OnShowMainTimer(wxTimerEvent&)
{
    ShowMainWindow();
}

void LodestarApp::OnStartupTimer(wxTimerEvent&)
{
    StartupTick();
}

void LodestarApp::StartupTick()
{
    if (mainDlg->IsShown()) {
        startupTimer.Stop();
        return;
    }
    if (++startupTicks > StartupTickLimit) {
        startupTimer.Stop();
        seekerDlg->Show();
    }
}

void LodestarApp::OnEndSession(wxCloseEvent&)
{
    EndSession();
}

// Open menus and dialogs are ended one loop at a time, innermost first (a
// menu may be open over a dialog), menus as by Escape and dialogs as by
// Cancel; the main loop ends once it is the one running, and the exit steps
// follow.
void LodestarApp::EndSession()
{
    const bool menusOpen = popupMenus && popupMenus->AnyOpen();
    if (menusOpen)
        popupMenus->CloseAll();
    else if (modalDialogs)
        modalDialogs->EndInnermost();
    wxEventLoopBase* const main = GetMainLoop();
    const bool unwound = !menusOpen && (!modalDialogs || !modalDialogs->AnyOpen()) && (!main || main->IsRunning());
    if (unwound)
        ExitMainLoop();
    else if (!endingTimer.IsRunning())
        endingTimer.StartOnce(EndingStepMs);
}

void LodestarApp::OnEndingTimer(wxTimerEvent&)
{
    EndSession();
}

int LodestarApp::OnExit()
{
    instanceHandOff.reset();
    UploaderHandOff::Use(nullptr);
    // A device that does not answer would hold a re-mount of the last
    // start's drive letters for half a minute; its gio is ended instead.
    NetworkDrives::Current().StopRestore();
    // The uploads stop before anything they read goes: the job in progress
    // is left Paused and the queue is written to the task file.
    if (uploader)
        uploader->Shutdown();
    startupTimer.Stop();
    showMainTimer.Stop();
    deviceListTimer.Stop();
    endingTimer.Stop();
    if (socketHandler)
        socketHandler->Detach();
    Launcher::SetFailureHandler(nullptr);
    if (mainDlg) {
        mainDlg->SetTools(nullptr, nullptr, nullptr);
        mainDlg->SetUploader(nullptr);
    }
    mainTools.reset();
    controller.SetConfig(nullptr);
    // Deleting the configuration writes it out.
    config.reset();
    instanceChecker.reset();
    if (taskBarIcon) {
        taskBarIcon->RemoveIcon();
        taskBarIcon.reset();
    }
    modalDialogs.reset();
    popupMenus.reset();
    return wxApp::OnExit();
}

// Answers come in bursts: the refills they ask for within a short while
// become one, so a swarm of devices costs a few refills, not one an answer.
void LodestarApp::FillDeviceList()
{
    if (!deviceListTimer.IsRunning())
        deviceListTimer.StartOnce(DeviceListRefillMs);
}

void LodestarApp::OnDeviceListTimer(wxTimerEvent&)
{
    seekerDlg->FillDeviceList();
}

bool LodestarApp::IsAutoSelectOn() const
{
    return seekerDlg->IsAutoSelect();
}

void LodestarApp::UpdateInfo()
{
    mainDlg->UpdateInfo();
}

void LodestarApp::ShowMainWindow()
{
    mainDlg->Show();
    SetTopWindow(mainDlg);
}

// The wizard's pages exist only once the wizard ran; before that the
// network check has no wait to end.
void LodestarApp::OnNetworkSetSucceeded(const NAS& answer)
{
    if (mainDlg && mainDlg->checkNetPage)
        mainDlg->checkNetPage->OnNetworkSetSucceeded(answer);
}

void LodestarApp::OnNetworkSetFailed()
{
    if (mainDlg && mainDlg->checkNetPage)
        mainDlg->checkNetPage->OnNetworkSetFailed();
}

bool LodestarApp::HasWizardPages() const
{
    return mainDlg && mainDlg->HasWizardPages();
}

bool LodestarApp::IsPasswordChangeRequested() const
{
    return mainDlg && mainDlg->passwdPage && mainDlg->passwdPage->IsPasswordChangeRequested();
}

void LodestarApp::SetProgress(int percent)
{
    if (mainDlg && mainDlg->goSetupPage)
        mainDlg->goSetupPage->SetProgress(percent);
}

void LodestarApp::SetStatusText(const wxString& text)
{
    if (mainDlg && mainDlg->goSetupPage)
        mainDlg->goSetupPage->SetStatusText(text);
}

void LodestarApp::ResetProgressTicks()
{
    if (mainDlg && mainDlg->goSetupPage)
        mainDlg->goSetupPage->tickCount = 0;
}

void LodestarApp::UpdateDeviceIP(const wxString& mac, const wxString& ip)
{
    if (uploader)
        uploader->UpdateDeviceIP(mac, ip);
}

wxConfigBase& LodestarApp::Config()
{
    return *config;
}

const NAS* LodestarApp::CurrentDevice() const
{
    return controller.currentDevice;
}

wxTopLevelWindow* LodestarApp::MainWindow() const
{
    return mainDlg;
}

wxTopLevelWindow* LodestarApp::DeviceList() const
{
    return seekerDlg;
}

TrayUploader* LodestarApp::Uploader() const
{
    return uploader.get();
}

bool LodestarApp::SetupBusy() const
{
    return setupBusy;
}

void LodestarApp::RunUploaderCommand()
{
    if (mainDlg)
        mainDlg->RunFerry();
}

// The wizard's setup takes no uploads while it runs, and hands over to the
// uploader command at its end.
void LodestarApp::HideDropWindow()
{
    if (uploader)
        uploader->HideDropWindow();
}

// The main window's uploader command, without its tool's gate: the wizard
// still holds the main window disabled, and the window still shows the
// device as it was before its setup, with the uploader's tool shut.
void LodestarApp::StartUploader()
{
    if (mainTools && uploader && mainTools->LoginForFerry(controller.currentDevice))
        uploader->ShowWindows();
}

void LodestarApp::ExitApplication()
{
    EndSession();
}
