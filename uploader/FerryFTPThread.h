#pragma once

#include "uploader/FerryJobQueue.h"

#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

class MyFTP;
class UploadSource;
class wxOutputStream;

// The FTP worker: takes the queue's jobs one at a time and uploads each to
// its device, keeping the login from one job to the next while they go to
// the same server with the same account. A job becomes Completed only when
// the server confirmed the whole file; a stop leaves the job Paused, and the
// next worker resumes it from the size the server reports.
//
// Start and Stop belong to the GUI thread; the kept client `ftp` (owned by
// the caller, it outlives a worker) is touched only by the running worker.
class FerryFTPThread : public wxThread
{
public:
    static constexpr size_t ChunkBytes = 40960;
    static constexpr std::chrono::milliseconds ShortWritePause{5};
    // The sixth short write in a row ends the transfer.
    static constexpr int ShortWriteLimit = 5;
    static constexpr std::chrono::milliseconds IdlePoll{1000};

    FerryFTPThread(FerryJobQueue& queue, std::unique_ptr<MyFTP>& ftp);
    ~FerryFTPThread() override;

    // Creates and runs a worker; null, with the error logged, when the
    // system gives no thread (the next call tries again).
    static FerryFTPThread* Start(FerryJobQueue& queue, std::unique_ptr<MyFTP>& ftp);
    // Asks the worker to stop, waits until it has ended (a stalled server
    // delays this by a fraction of a second, not by its time-out), deletes
    // it and clears `thread`.
    static void Stop(FerryFTPThread*& thread);

    // Uploads one taken job: 1 when the transfer ran (whatever its outcome),
    // -1 when the job failed before it.
    int UploadJob(const FerryJobQueue::TakenJob& job);

protected:
    ExitCode Entry() override;

private:
    enum class TransferEnd
    {
        AllSent,     // the whole file went out
        Failed,      // read error, stop, or the job paused or removed
        ShortWrites, // the data connection kept taking less than given
    };

    bool Stopping();
    TransferEnd Transfer(UploadSource& file, wxOutputStream& out, const FerryJobQueue::Ticket& ticket);
    MyFTP& Client(const FerryJobQueue::Ticket& ticket);
    bool Login(MyFTP& client, const FerryTask& task);
    bool WalkToFolder(MyFTP& client, const wxString& folder);
    uint64_t ResumeOffset(MyFTP& client, const std::string& name, uint64_t size, bool& ok);
    int Fail(const FerryJobQueue::Ticket& ticket);
    void KeepOrClose(const FerryTask& task, bool keepAllowed);

    FerryJobQueue& queue;
    std::unique_ptr<MyFTP>& ftp;
    std::atomic<bool> stopRequested{false};
};
