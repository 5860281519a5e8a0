/*
 * Shows the program's notification-area icon and carries out its menu commands on the windows and
 * uploader that TrayHost hands out. Every popup menu is built fresh: ReadMenuState gathers the
 * current facts from the host, its configuration, the current device and the uploader,
 * ComposeTrayMenu turns them into entries, and CreatePopupMenu makes a wxMenu from those entries.
 * Clicks go through clickTimer: a first click starts it, and a second click before it fires runs
 * the double-click action instead of showing the menu. Command handlers look up each window or the
 * uploader through the host on every call and do nothing where it is absent.
 */
#include "shell/LodestarTaskBarIcon.h"

#include "discovery/NAS.h"
#include "platform/AutoStart.h"
#include "shell/BuildDate.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/ToolMessageBox.h"
#include "shell/TrayHost.h"
#include "shell/WindowPresence.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <memory>

namespace {

bool IsShown(const wxWindow* window)
{
    return window && window->IsShown();
}

void ToggleShown(wxWindow* window)
{
    if (window)
        window->Show(!window->IsShown());
}

void BringToFront(wxTopLevelWindow* window)
{
    if (window)
        WindowPresence::BringToFront(*window);
}

} // namespace

// GTK's status icon reports a left click only as "activate", which the
// toolkit delivers as a left-button-down; there is no release event, so the
// click timing runs on that. A right click shows the menu through the base
// class.
wxBEGIN_EVENT_TABLE(LodestarTaskBarIcon, wxTaskBarIcon)
    EVT_TASKBAR_LEFT_DOWN(LodestarTaskBarIcon::OnLeftUp)
    EVT_TASKBAR_LEFT_DCLICK(LodestarTaskBarIcon::OnDoubleClick)
    EVT_MENU(ID_TRAY_BUCKET, LodestarTaskBarIcon::OnMenuBucket)
    EVT_MENU(ID_TRAY_MAIN_SCREEN, LodestarTaskBarIcon::OnMenuMainScreen)
    EVT_MENU(ID_TRAY_SEEKER, LodestarTaskBarIcon::OnMenuSeeker)
    EVT_MENU(ID_TRAY_AUTO_START, LodestarTaskBarIcon::OnMenuAutoStart)
    EVT_MENU(ID_TRAY_STAY_ON_TOP, LodestarTaskBarIcon::OnMenuStayOnTop)
    EVT_MENU(ID_TRAY_ABOUT, LodestarTaskBarIcon::OnMenuAbout)
    EVT_MENU(ID_TRAY_EXIT, LodestarTaskBarIcon::OnMenuExit)
    EVT_TIMER(LodestarTaskBarIcon::ID_CLICK_TIMER, LodestarTaskBarIcon::OnClickTimer)
wxEND_EVENT_TABLE()

LodestarTaskBarIcon::LodestarTaskBarIcon(TrayHost& host)
    : host(host), clickTimer(this, ID_CLICK_TIMER)
{
}

// With no uploader, a default-constructed state is reported, so the drop-window fields keep their
// default values.
TrayUploaderState LodestarTaskBarIcon::UploaderState() const
{
    const TrayUploader* uploader = host.Uploader();
    return uploader ? uploader->State() : TrayUploaderState();
}

TrayMenuState LodestarTaskBarIcon::ReadMenuState() const
{
    TrayMenuState state;
    state.setupBusy = host.SetupBusy();
    const wxConfigBase& config = host.Config();
    // A remembered device is a "/Selected" group in the configuration, and a set-up uploader is a
    // "/Ferry/Username" entry; both are only checked for existence, not read.
    state.deviceRemembered = config.HasGroup("/Selected");
    state.uploaderSetUp = config.HasEntry("/Ferry/Username");
    if (const NAS* device = host.CurrentDevice()) {
        state.hasCurrentDevice = true;
        state.hostName = device->GetHostname();
        state.classicModel = IsClassicModel(device->GetModID());
        state.diskCount = device->hdAmount;
        state.volumeType = device->GetRAIDType();
    }
    state.mainWindowShown = IsShown(host.MainWindow());
    state.deviceListShown = IsShown(host.DeviceList());
    const TrayUploaderState drop = UploaderState();
    state.dropWindowShown = drop.dropWindowShown;
    state.dropWindowMinimised = drop.dropWindowMinimised;
    state.dropWindowOnTop = drop.dropWindowOnTop;
    state.runAtStartup = IsRunAtStartup();
    return state;
}

wxMenu* LodestarTaskBarIcon::CreatePopupMenu()
{
    // No menu comes back when ComposeTrayMenu returns nothing; both the click timer and the base
    // class then show nothing.
    const std::optional<TrayMenu> composed = ComposeTrayMenu(ReadMenuState());
    if (!composed)
        return nullptr;
    // Held by unique_ptr until release, so the menu is freed if appending throws; after release
    // the caller owns it.
    auto menu = std::make_unique<wxMenu>(composed->title);
    for (const TrayMenuEntry& entry : composed->entries) {
        if (entry.kind == wxITEM_SEPARATOR) {
            menu->AppendSeparator();
            continue;
        }
        wxMenuItem* item = menu->Append(entry.id, entry.label, wxEmptyString, entry.kind);
        // Only check items take a checked state; plain items only get enabled or disabled.
        if (entry.kind == wxITEM_CHECK)
            item->Check(entry.checked);
        item->Enable(entry.enabled);
    }
    return menu.release();
}

// Bound to the left-button-down event. A running timer means this is the second click within
// clickIntervalMs, so the pending menu is cancelled and the double-click action runs instead.
void LodestarTaskBarIcon::OnLeftUp(wxTaskBarIconEvent&)
{
    if (clickTimer.IsRunning()) {
        clickTimer.Stop();
        RunDoubleClickAction();
    } else {
        clickTimer.Start(clickIntervalMs);
    }
}

void LodestarTaskBarIcon::OnClickTimer(wxTimerEvent&)
{
    // The timer is started without one-shot, so it would keep firing and show the menu again every
    // interval if it were not stopped here.
    clickTimer.Stop();
    const std::unique_ptr<wxMenu> menu(CreatePopupMenu());
    if (menu)
        PopupMenu(menu.get());
}

void LodestarTaskBarIcon::OnDoubleClick(wxTaskBarIconEvent&)
{
    RunDoubleClickAction();
}

// A double click reaches this twice (the double-click event and the second
// click), so it must give the same result when repeated.
void LodestarTaskBarIcon::RunDoubleClickAction()
{
    wxTopLevelWindow* deviceList = host.DeviceList();
    // No remembered device brings the device list forward. With one remembered and the list
    // showing, the list is closed; otherwise the main window comes forward.
    if (!host.Config().HasGroup("/Selected"))
        BringToFront(deviceList);
    else if (IsShown(deviceList))
        deviceList->Close(); // the list hides and shows the remembered device
    else
        BringToFront(host.MainWindow());
}

void LodestarTaskBarIcon::OnMenuMainScreen(wxCommandEvent&)
{
    ToggleShown(host.MainWindow());
}

void LodestarTaskBarIcon::OnMenuSeeker(wxCommandEvent&)
{
    ToggleShown(host.DeviceList());
}

void LodestarTaskBarIcon::OnMenuAutoStart(wxCommandEvent&)
{
    // Flips whatever setting is in effect now, not the checkmark the menu showed.
    SetRunAtStartup(!IsRunAtStartup());
}

void LodestarTaskBarIcon::OnMenuStayOnTop(wxCommandEvent&)
{
    TrayUploader* uploader = host.Uploader();
    if (!uploader)
        return;
    // The toggled state is written to "/Ferry/StayOnTop" and flushed at once, so it is on disk
    // even if the program ends before the configuration would otherwise be saved.
    const bool onTop = uploader->ToggleDropWindowOnTop();
    wxConfigBase& config = host.Config();
    config.Write("/Ferry/StayOnTop", onTop);
    config.Flush();
}

// The uploader needs the device's shares with their permissions, which only
// a login reports; without them the uploader command logs in first.
bool LodestarTaskBarIcon::SharesKnown() const
{
    const NAS* device = host.CurrentDevice();
    if (!device)
        return false;
    const std::vector<wxString> shares = device->GetShareList();
    // The first share entry must have text after its first comma, such as "docs,rw" giving "rw"; a
    // bare "docs" has none and counts as not known.
    return !shares.empty() && !shares.front().AfterFirst(',').empty();
}

void LodestarTaskBarIcon::RestoreMainWindow()
{
    wxTopLevelWindow* mainWindow = host.MainWindow();
    if (mainWindow && mainWindow->IsIconized())
        mainWindow->Restore();
}

void LodestarTaskBarIcon::OnMenuBucket(wxCommandEvent&)
{
    TrayUploader* uploader = host.Uploader();
    const TrayUploaderState drop = UploaderState();
    // A drop window that is shown and not minimised is hidden; in every other case it is made
    // visible, logging in first through the host when the shares are not yet known.
    if (drop.dropWindowShown && !drop.dropWindowMinimised) {
        uploader->HideDropWindow();
    } else if (!SharesKnown()) {
        host.RunUploaderCommand();
    } else if (uploader) {
        uploader->ShowDropWindow();
        // The main window is restored only when it is minimised to an icon; a window already open
        // is left as it is.
        RestoreMainWindow();
    }
}

wxString LodestarTaskBarIcon::AboutText()
{
    return _("Lodestar") + "\n" + _("Version ") + LODESTAR_VERSION + "\n" + _("Built ") + BuildDate::Text();
}

// GTK's status icon has no balloons, so About is always a message box.
void LodestarTaskBarIcon::OnMenuAbout(wxCommandEvent&)
{
    ShowToolMessageBox(AboutText(), _("Lodestar"), wxOK | wxICON_INFORMATION, nullptr);
}

void LodestarTaskBarIcon::OnMenuExit(wxCommandEvent&)
{
    // A running FTP thread is stopped before the drop window is closed; then the main window is
    // closed and the host ends the application.
    if (TrayUploader* uploader = host.Uploader()) {
        if (uploader->State().ftpThreadRunning)
            uploader->StopFtpThread();
        uploader->CloseDropWindow();
    }
    if (wxTopLevelWindow* mainWindow = host.MainWindow())
        mainWindow->Close();
    host.ExitApplication();
}
