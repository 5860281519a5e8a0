// Saves a picture of every window of the program, in the language of the
// LANG file beside this executable, for a reviewer to look at: the program
// runs in this process among simulated devices, each window is opened as a
// user would see it and the screen under it is saved. scripts/screenshots.sh
// runs it inside the test network; it is not one of the tests.
//
//   LODESTAR_SHOTS_DIR=FOLDER window_shots
#include "discovery/NAS.h"
#include "shell/CheckHostname.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/ToolMessageBox.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "uploader/window/FerryBucket.h"
#include "uploader/window/FerryUploader.h"
#include "uploader/window/ShareQueryDlg.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_Vol.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>

namespace {

const std::vector<wxString> Shares = {"public,rw", "media,rw", "photos,rw", "backup,r"};

void RememberTheDevice(LodestarConfig& config, SimDevices& sim)
{
    SimDevice& device = sim.Device(0, 0);
    config.Write("/Selected/MAC1", wxString(device.Describe().mac));
    config.Write("/Selected/ModelID", wxString(device.Describe().model));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheDevice));

// Saves the next modal dialog once its loop runs, then closes it. The
// generic message box enters the modal hooks twice; the second entry of a
// dialog finds nothing to do.
class ModalShot : public wxModalDialogHook {
public:
    using SaveDialog = std::function<void(wxDialog&, const wxString&)>;

    explicit ModalShot(SaveDialog save) : save(std::move(save)) { Register(); }
    ~ModalShot() override { Unregister(); }

    void Next(const wxString& name) { pending = name; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (pending.empty())
            return wxID_NONE;
        dialog->CallAfter([this, dialog, name = pending] {
            save(*dialog, name);
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        pending.clear();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    SaveDialog save;
    wxString pending;
};

class WindowShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("LODESTAR_SHOTS_DIR");
        if (!dir || !*dir)
            GTEST_SKIP() << "LODESTAR_SHOTS_DIR names no folder";
        folder = wxString::FromUTF8(dir);
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return !app.controller.currentDevice->GetHostname().empty(); }));
    }

    // The window as it stands on the screen, with the frame the window
    // manager gives it, once it has been drawn.
    void Save(wxTopLevelWindow& window, const wxString& name)
    {
        window.Raise();
        AppUnderTest::Pump(800);
        const unsigned long id = XWindowOf(window);
        ASSERT_NE(id, 0u) << name;
        const wxString file = wxFileName(folder, name + ".png").GetFullPath();
        // The frame is the window's ancestor just below the root.
        const wxString command = wxString::Format(
            "root=$(xwininfo -root | awk '/Window id:/ { print $4 }'); w=0x%lx; "
            "while p=$(xwininfo -tree -id $w | awk '/Parent window id:/ { print $4 }') && [ \"$p\" != \"$root\" ]; "
            "do w=$p; done; import -window $w '%s'",
            id, file);
        EXPECT_EQ(std::system(command.utf8_str()), 0) << command;
    }

    // The X window of a shown window. The toolkit's GTK headers are not
    // installed, so the two GTK calls are found in the running process.
    static unsigned long XWindowOf(wxWindow& window)
    {
        using GetWindow = void* (*)(void*);
        using GetXid = unsigned long (*)(void*);
        const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        const auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
        if (!getWindow || !getXid)
            return 0;
        void* gdkWindow = getWindow(window.GetHandle());
        return gdkWindow ? getXid(gdkWindow) : 0;
    }

    NAS DeviceWithShares() const
    {
        NAS device = *app.controller.currentDevice;
        device.SetShareList(Shares);
        return device;
    }

    void FillJobQueue()
    {
        // The worker would take the jobs; the queue is set by hand instead.
        app.uploader->StopFTPThread();
        FerryJobQueue& queue = app.uploader->Queue();
        for (const char* name : {"holiday.mp4", "concert.mp3", "garden.jpg", "notes.pdf", "album.flac"}) {
            FerryTask job;
            job.file = wxFileName("/home/user/Documents", name);
            job.destination = "public";
            job.ip = wxString(AppUnderTest::Sim().Device(0, 0).Describe().ip);
            job.port = 21;
            queue.AddJob(job);
        }
        auto done = queue.TakeNextJob();
        queue.SetSize(done->ticket, 1000);
        queue.AddSent(done->ticket, 1000);
        queue.FinishJob(done->ticket, false, true);
        auto failed = queue.TakeNextJob();
        queue.FailJob(failed->ticket);
        auto uploading = queue.TakeNextJob();
        queue.SetSize(uploading->ticket, 1000);
        queue.AddSent(uploading->ticket, 420);
    }

    // The wizard's pages from the volume page on, as a manual-path run with
    // two disks and a new password shows them, and the Final page after a
    // failed setup.
    void SaveSetupPages()
    {
        Lodestar_MainDlg& main = *app.mainDlg;
        main.CreateWizardPages();
        app.controller.SnapshotCurrent();
        NAS& device = *app.controller.currentDevice;
        device.hdAmount = 2;
        device.SetDisk2Size(device.GetDisk1Size());
        NAS& settings = *app.controller.editDevice;
        settings.hostName = "Garage";
        settings.lan1Dhcp = 1;
        settings.SetRAIDType("RAID1");
        main.passwdPage->GetPasswordField()->ChangeValue("secret");
        main.passwdPage->GetVerifyField()->ChangeValue("secret");
        main.passwdPage->SetStep(2, 4);
        main.generalPage->SetStep(3, 4);
        main.confirmPage->SetStep(4, 4);
        main.goSetupPage->SetProgress(42);
        main.goSetupPage->SetStatusText(_("Creating volume..."));
        const std::pair<LodestarInitWiz_PageBase*, const char*> pages[] = {
            {main.volPage, "wizard-volume"},   {main.passwdPage, "wizard-password"},
            {main.generalPage, "wizard-general"}, {main.confirmPage, "wizard-confirm"},
            {main.goSetupPage, "wizard-progress"}, {main.finalPage, "wizard-final"},
        };
        for (const auto& [page, name] : pages) {
            page->Show();
            Save(*page, name);
            page->Hide();
        }
        // As a setup that the device reported failed ends.
        main.finalPage->ShowOutcome(false);
        main.finalPage->Show();
        Save(*main.finalPage, "wizard-final-failed");
        main.finalPage->Hide();
        main.finalPage->ShowOutcome(true);
        main.Enable();
    }

    LodestarApp& app = AppUnderTest::App();
    wxString folder;
    ModalShot shot{[this](wxDialog& dialog, const wxString& name) { Save(dialog, name); }};
};

TEST_F(WindowShots, EveryWindow)
{
    app.ShowMainWindow();
    Save(*app.mainDlg, "main");
    app.mainDlg->Hide();

    app.FillDeviceList();
    app.seekerDlg->Show();
    Save(*app.seekerDlg, "device-list");
    app.seekerDlg->Hide();
    app.ShowMainWindow();

    wxString user = "admin", password, share;
    bool remember = true, guest = false;
    shot.Next("login");
    Lodestar_PopLogin(app.loginPort, app.mainDlg, 1, 0, &user, &password, &remember, &guest, 0x1111).ShowModal();

    const struct {
        signed char kind;
        const char* name;
        const char* text;
    } popups[] = {
        {Lodestar_PopWin::Message, "popup-message", wxTRANSLATE("Init Network Success")},
        {Lodestar_PopWin::Warning, "popup-warning", wxTRANSLATE("Please enter password.")},
        {Lodestar_PopWin::Error, "popup-error", wxTRANSLATE("Config Failed")},
    };
    for (const auto& popup : popups) {
        shot.Next(popup.name);
        Lodestar_PopWin(wxGetTranslation(popup.text), popup.kind, app.mainDlg).ShowModal();
    }

    shot.Next("settings");
    app.configDlg->LoadFromDevice(*app.controller.currentDevice);
    // Placed as the program places it when the menu opens it.
    app.configDlg->CentreOnParent();
    app.configDlg->ShowModal();

    const NAS device = DeviceWithShares();
    shot.Next("drive-mapping");
    LodestarMapNetDriveDlg(app.mainDlg, device, *app.config, [](const NAS& d) { return d.GetIP1(); }).ShowModal();

    shot.Next("message-box-information");
    ShowToolMessageBox(_("Please select a share to map."), wxMessageBoxCaptionStr, wxOK | wxICON_INFORMATION,
                       app.mainDlg);
    shot.Next("message-box-warning");
    CheckHostname("bad name!", app.mainDlg);

    shot.Next("queue-not-saved");
    FerryUploader::TellQueueNotSaved("/home/user/Lodestar", ENOSPC);

    app.uploader->ShowDropWindow();
    Save(*app.uploader->Bucket(), "drop-window");

    shot.Next("share-chooser");
    ShareQueryDlg chooser(app.uploader->Bucket(), share);
    chooser.FillShareList(Shares);
    chooser.ShowModal();

    FillJobQueue();
    app.uploader->JobQueueDlg()->Show();
    Save(*app.uploader->JobQueueDlg(), "job-queue");
    app.uploader->JobQueueDlg()->Hide();

    SaveSetupPages();
}

} // namespace
