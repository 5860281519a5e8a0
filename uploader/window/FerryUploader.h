#pragma once

#include "shell/TrayUploader.h"
#include "shell/UploaderWindows.h"
#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRemover.h"
#include "uploader/FerryRouter.h"
#include "uploader/MediaInfoTagReader.h"
#include "uploader/window/FerryJobQueueDlg.h"

#include <wx/string.h>

#include <chrono>
#include <memory>

class FerryAddFileThread;
class FerryBucket;
class FerryFTPThread;
class FerryTaskSaver;
class MyFTP;
class wxConfigBase;
class wxWindow;

// The uploader as the application runs it: the job queue with its FTP
// worker, the add-file thread that routes drops, the task file, and the two
// windows that show them. Everything here is started and stopped on the GUI
// thread; the application makes one at start-up and shuts it down first at
// exit, before the configuration and the windows go.
class FerryUploader : public TrayUploader, public UploaderWindows {
public:
    // Waits between a change of the queue and the task file's rewrite, so
    // a large drop costs few writes.
    static constexpr std::chrono::milliseconds TaskSaveDelay{500};

    struct Placement {
        int x = 3;
        int y = 10;
        bool onTop = false;
    };

    // The queue is kept in the task file at taskFilePath; with an empty
    // path it is kept nowhere.
    FerryUploader(wxWindow* parent, wxConfigBase& config, FerryJobQueueDlg::DeviceSource currentDevice,
                  const wxString& taskFilePath);
    ~FerryUploader() override;

    // The drop window's place as the configuration keeps it: (3, 10) and not
    // on top unless "/Ferry/x" is stored.
    static Placement ReadPlacement(const wxConfigBase& config);

    // Loads the stored jobs and starts the worker for them, and routes what
    // is left of drops an exit cut short; shows the drop window when an
    // uploader login is stored. With a kept task file beside the task file
    // (where an earlier run kept its queue while the task file could not be
    // read, or how its queue differed from the task file while that could
    // not be written), the task file is taken as the kept file says it
    // became, what the kept file holds beyond it that the queue does not
    // hold yet is taken back, and the kept file goes with the first write of
    // the queue that reaches the task file; until then the kept file is kept
    // in step. A kept file that cannot be read is left as it is.
    void Start(const wxString& keptTaskFile = wxString());
    // Stops the threads (an upload in progress is left Paused, to resume at
    // the next start; the rest of a drop being routed is kept) and writes
    // the task file.
    void Shutdown();

    // What the main window shows and hides.
    void ShowWindows() override;
    void HideWindows() override;

    // Jobs of the device with this MAC text go to its new address.
    void UpdateDeviceIP(const wxString& mac, const wxString& ip);

    void StartFTPThread();
    void StopFTPThread();
    void StartAddFileThread();

    FerryJobQueue& Queue() { return queue; }
    FerryBucket* Bucket() const { return bucket; }
    FerryJobQueueDlg* JobQueueDlg() const { return jobQueueDlg; }
    const wxString& TaskFilePath() const { return taskFilePath; }

    // What the notification-area icon reads and runs.
    TrayUploaderState State() const override;
    void HideDropWindow() override;
    void ShowDropWindow() override;
    bool ToggleDropWindowOnTop() override;
    void StopFtpThread() override;
    void CloseDropWindow() override;

    // The queue reached neither the task file nor the kept file: the user
    // is told where and why, and what a run that ends now costs.
    static void TellQueueNotSaved(const wxString& folder, int error);

private:
    void QueueDrop(const wxArrayString& paths, const wxString& share, bool dirChosen);
    void StopAddFileThread();
    size_t LoadTaskFile(const wxString& path);
    size_t LoadBesideKeptFile(const wxString& keptTaskFile);

    wxConfigBase& config;
    FerryJobQueueDlg::DeviceSource currentDevice;
    const wxString taskFilePath;
    FerryJobQueue queue;
    std::unique_ptr<MyFTP> ftp;
    FerryFTPThread* ftpThread = nullptr;
    FerryRemover remover{queue};
    AddFileList drops;
    MediaInfoTagReader tags;
    FerryRouter router;
    FerryAddFileThread* addFileThread = nullptr;
    std::unique_ptr<FerryTaskSaver> saver;
    FerryJobQueueDlg* jobQueueDlg = nullptr;
    FerryBucket* bucket = nullptr;
    bool shutDown = false;
};
