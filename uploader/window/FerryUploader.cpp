/*
 * Builds the job queue window and the drop window and wires them to the queue, the add-file thread
 * and the task saver. A drop from the drop window becomes an AddFileItem in drops and wakes the
 * add-file thread. Routing on that thread asks for the FTP worker through CallAfter, so the worker
 * is only ever started on the GUI thread. Start loads the stored queue, then starts the saver and
 * the remover, then whichever threads have work. Shutdown raises shutDown first, so that any start
 * still queued finds it and does nothing.
 */
#include "uploader/window/FerryUploader.h"

#include "discovery/NAS.h"
#include "platform/FileReadProblem.h"
#include "platform/UserPaths.h"
#include "shell/ToolMessageBox.h"
#include "uploader/FerryAddFileThread.h"
#include "uploader/FerryFTPThread.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryKeptQueue.h"
#include "uploader/FerryLogin.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/MyFTP.h"
#include "uploader/window/FerryBucket.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

FerryUploader::FerryUploader(wxWindow* parent, wxConfigBase& config, FerryJobQueueDlg::DeviceSource device,
                             const wxString& taskFilePath)
    : config(config),
      currentDevice(std::move(device)),
      taskFilePath(taskFilePath),
      router(queue, tags)
{
    const Placement place = ReadPlacement(config);
    jobQueueDlg = new FerryJobQueueDlg(parent, queue, currentDevice);
    // The stored on-top choice becomes the window style at creation; without "/Ferry/x" it is (3,
    // 10) and not on top.
    bucket = new FerryBucket(parent, place.x, place.y, place.onTop ? wxSTAY_ON_TOP : 0, config);
    bucket->SetJobQueueDlg(jobQueueDlg);
    bucket->SetDropHandling(
        [this] {
            // The share list is read at drop time; with no device source, or no current device,
            // the drop window gets an empty list.
            const NAS* current = currentDevice ? currentDevice() : nullptr;
            return current ? current->GetShareList() : std::vector<wxString>();
        },
        [this](const wxArrayString& paths, const wxString& share, bool dirChosen) {
            QueueDrop(paths, share, dirChosen);
        });
    // Routing ends on the add-file thread, but the worker belongs to the
    // GUI thread.
    router.SetWorkerStarter([this] { jobQueueDlg->CallAfter([this] { StartFTPThread(); }); });
    router.KeepProgressIn(drops);
    saver = std::make_unique<FerryTaskSaver>(queue, taskFilePath, TaskSaveDelay);
    saver->KeepDrops(drops);
    // Told on the saver's thread, which the window must not hold up.
    saver->SetFailureListener([this](const wxString& folder, int error) {
        // Folder and error are captured by copy, because the message runs later on the GUI thread,
        // after the saver's call has returned.
        jobQueueDlg->CallAfter([folder, error] { TellQueueNotSaved(folder, error); });
    });
}

// Uploads go on meanwhile, and the saver tries again by itself.
void FerryUploader::TellQueueNotSaved(const wxString& folder, int error)
{
    const wxString message =
        wxString::Format(_("The upload queue cannot be saved in %s: %s. Uploads go on and Lodestar tries again "
                           "every few seconds; if it ends before the queue is saved, files uploaded meanwhile may "
                           "be sent again as copies."),
                         folder, ErrorText(error));
    wxLogWarning("%s", message);
    ShowToolMessageBox(message, _("Warning"), wxOK | wxICON_WARNING, nullptr);
}

FerryUploader::~FerryUploader()
{
    Shutdown();
}

FerryUploader::Placement FerryUploader::ReadPlacement(const wxConfigBase& config)
{
    Placement place;
    if (!config.HasEntry("/Ferry/x"))
        return place;
    place.x = config.ReadLong("/Ferry/x", place.x);
    place.y = config.ReadLong("/Ferry/y", place.y);
    place.onTop = config.ReadLong("/Ferry/StayOnTop", 0) != 0;
    return place;
}

void FerryUploader::Start(const wxString& keptTaskFile)
{
    // The drop window appears at start only when an uploader login has been stored; otherwise it
    // starts hidden.
    if (config.HasEntry("/Ferry/Username"))
        bucket->ShowWithEffect(wxSHOW_EFFECT_EXPAND);
    else
        bucket->Hide();
    // The keeper listens before the worker runs: a job waits for the task
    // file to hold its upload name before its first byte goes out.
    const bool keptBeside =
        !keptTaskFile.empty() && FileReadProblem(keptTaskFile, UserPaths::QueueFileLimit).empty();
    const size_t loaded = keptBeside ? LoadBesideKeptFile(keptTaskFile) : LoadTaskFile(taskFilePath);
    saver->Start();
    remover.Start();
    // The worker starts only for stored jobs. With zero loaded it waits until routing asks for it.
    if (loaded > 0)
        StartFTPThread();
    // Drops left over from an exit cut short are routed at once.
    if (drops.Count() > 0)
        StartAddFileThread();
}

// What an exit cut short of the drops is routed now, before new drops.
size_t FerryUploader::LoadTaskFile(const wxString& path)
{
    const size_t loaded = queue.LoadTasks(path);
    for (AddFileItem& drop : FerryPendingDrops::Load(path))
        drops.Append(std::move(drop));
    // Deletions stored in the task file go back into the queue with the jobs.
    queue.AddDeletions(FerryPendingDeletions::Load(path));
    return loaded;
}

// The kept file beside the task file is kept in step with it from here on;
// a queue merged from both is written at once.
size_t FerryUploader::LoadBesideKeptFile(const wxString& keptTaskFile)
{
    FerryKeptQueue::TakenUp up = FerryKeptQueue::TakeUp(taskFilePath, keptTaskFile, queue, drops);
    saver->KeepBeside(std::move(up.kept));
    // The merged queue is written at once only when the kept file was actually read.
    if (up.keptRead)
        saver->SaveNow();
    return up.jobs;
}

void FerryUploader::Shutdown()
{
    // The flag goes up before anything stops, so a worker start already waiting in the event
    // queue, or a drop arriving meanwhile, starts no thread.
    shutDown = true;
    // Routing stops before the worker, so no further worker starts are requested while it stops.
    StopAddFileThread();
    StopFTPThread();
    remover.Stop();
    // When the destructor runs after an explicit Shutdown, the saver is already gone and nothing
    // is written twice.
    if (!saver)
        return;
    saver->Stop();
    // After the saver's own thread has stopped, a last synchronous write puts the final queue in
    // the task file.
    saver->SaveNow();
    saver.reset();
}

void FerryUploader::QueueDrop(const wxArrayString& paths, const wxString& share, bool dirChosen)
{
    AddFileItem item;
    item.paths = paths;
    item.share = share;
    item.dirChosen = dirChosen;
    // Login and share list are taken when the drop is made, not when it is routed.
    item.login = FerryLogin::FromConfig(config);
    const NAS* device = currentDevice ? currentDevice() : nullptr;
    if (device)
        item.shareList = device->GetShareList();
    drops.Append(std::move(item));
    // Only one add-file thread runs at a time; a running one was given this same drops list.
    StartAddFileThread();
}

void FerryUploader::StartAddFileThread()
{
    if (addFileThread || shutDown)
        return;
    addFileThread = new FerryAddFileThread(drops, router);
    if (addFileThread->Create() != wxTHREAD_NO_ERROR || addFileThread->Run() != wxTHREAD_NO_ERROR)
        wxLogError("Can't create/run FerryAddFileThread!");
}

void FerryUploader::StopAddFileThread()
{
    if (!addFileThread)
        return;
    addFileThread->Stop();
    delete addFileThread;
    addFileThread = nullptr;
}

// A start that routing asked for may still wait in the event queue when
// the uploader has shut down; no worker may begin then.
void FerryUploader::StartFTPThread()
{
    if (shutDown)
        return;
    // The worker is created once; every later request only wakes it, so newly routed jobs are
    // noticed.
    if (!ftpThread)
        ftpThread = FerryFTPThread::Start(queue, ftp);
    queue.WakeWorker();
}

void FerryUploader::StopFTPThread()
{
    FerryFTPThread::Stop(ftpThread);
}

void FerryUploader::ShowWindows()
{
    jobQueueDlg->Show(true);
    bucket->ShowWithEffect(wxSHOW_EFFECT_EXPAND);
}

void FerryUploader::HideWindows()
{
    HideDropWindow();
    // The queue window gets the hide effect only when it is shown.
    if (jobQueueDlg->IsShown())
        jobQueueDlg->HideWithEffect(wxSHOW_EFFECT_EXPAND);
}

void FerryUploader::UpdateDeviceIP(const wxString& mac, const wxString& ip)
{
    queue.UpdateDeviceIP(mac, ip);
}

TrayUploaderState FerryUploader::State() const
{
    TrayUploaderState state;
    state.dropWindowShown = bucket->IsShown();
    state.dropWindowMinimised = bucket->IsIconized();
    state.dropWindowOnTop = bucket->IsOnTop();
    // The worker counts as running while its pointer is set.
    state.ftpThreadRunning = ftpThread != nullptr;
    return state;
}

void FerryUploader::HideDropWindow()
{
    // A minimised drop window is left as it is.
    if (bucket->IsShown() && !bucket->IsIconized())
        bucket->HideWithEffect(wxSHOW_EFFECT_EXPAND);
}

void FerryUploader::ShowDropWindow()
{
    bucket->ShowWithEffect(wxSHOW_EFFECT_EXPAND);
    bucket->SetFocus();
}

bool FerryUploader::ToggleDropWindowOnTop()
{
    return bucket->ToggleOnTop();
}

// The notification icon's spelling, forwarding to StopFTPThread.
void FerryUploader::StopFtpThread()
{
    StopFTPThread();
}

void FerryUploader::CloseDropWindow()
{
    bucket->Close();
}
