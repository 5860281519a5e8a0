#pragma once

#include "uploader/FerryFolderNames.h"
#include "uploader/FerryJobQueue.h"

#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

class MyFTP;
class UploadSource;
class wxOutputStream;

// The FTP worker: takes the queue's jobs one at a time and uploads each to
// its device, keeping the login from one job to the next while they go to
// the same server with the same account, and the folder while the next job
// goes to the same one; a kept login that died meanwhile, seen when the
// job's first command gets no reply, is replaced once by a new login. A
// job's folder is relative to the folder the login lands in, which PWD names once per login; the worker goes back there by
// that path, or by a new login where the server named none. Each job
// uploads under a hidden name of its own and renames the file to the first
// free name of the destination's folder ("a.jpg", "a (2).jpg", ...) once
// the hidden file is known to be whole: every byte of the file's size went
// out unchanged and the server confirmed them, and after a resumed
// transfer the server's own size of the hidden file matches. So a job
// never writes into a file it did not begin. A stop leaves the job Paused,
// and the next worker resumes it from the size the server reports for that
// hidden name, as long as the local file still has the size and
// modification time it had when that upload began.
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
    // Names tried for a finished upload before the job gives up.
    static constexpr int MaxCopyNumber = 9999;
    static constexpr int MaxRefusedRenames = 3;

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
        AllSent,     // every byte of the file's size went out and the server took them
        Failed,      // read error, stop, the job paused or removed, or the server refused
        ShortWrites, // the data connection kept taking less than given
        Changed,     // the local file changed while it was sent
        NoStream,    // no data connection, or STOR refused
    };

    // What an earlier attempt left on the server.
    struct Earlier {
        bool ok = true;         // the server's answers could be read
        uint64_t offset = 0;    // bytes of the upload name to keep
        bool uploadWhole = false; // the upload name holds the whole file
        bool done = false;      // the file already has its final name
    };

    bool Stopping();
    bool Proceed(const FerryJobQueue::Ticket& ticket);
    TransferEnd Send(MyFTP& client, UploadSource& file, const FerryJobQueue::TakenJob& job, uint64_t offset);
    TransferEnd SendOnce(MyFTP& client, UploadSource& file, const FerryJobQueue::TakenJob& job, uint64_t offset);
    TransferEnd Transfer(UploadSource& file, wxOutputStream& out, const FerryJobQueue::Ticket& ticket,
                         uint64_t bytes);
    MyFTP& Client(const FerryJobQueue::Ticket& ticket);
    std::optional<int> UploadOnLogin(MyFTP& client, const FerryJobQueue::TakenJob& job, UploadSource& file,
                                     bool mayLoginAgain);
    std::optional<int> FailUnlessLost(const MyFTP& client, const FerryJobQueue::Ticket& ticket,
                                      std::optional<uint64_t> keptFrom);
    // `kept` (where given) tells whether a kept login serves the job.
    bool Login(MyFTP& client, const FerryTask& task, bool* kept = nullptr);
    bool GoToFolder(MyFTP& client, const FerryTask& task);
    bool BackToLoginFolder(MyFTP& client, const FerryTask& task);
    bool WalkToFolder(MyFTP& client, const wxString& folder);
    Earlier FindEarlierUpload(MyFTP& client, const FerryJobQueue::TakenJob& job, const FileVersion& local);
    uint64_t ResumeOffset(MyFTP& client, int64_t remote, uint64_t size, bool& ok);
    bool GiveFinalName(MyFTP& client, const FerryJobQueue::TakenJob& job, uint64_t size);
    int Finish(const FerryJobQueue::TakenJob& job, bool accepted, bool keepAllowed);
    int Fail(const FerryJobQueue::Ticket& ticket);
    void KeepOrClose(const FerryTask& task, bool keepAllowed);
    void LogProblem(const FerryTask& task, const wxString& problem);

    FerryJobQueue& queue;
    std::unique_ptr<MyFTP>& ftp;
    FerryFolderNames names;
    std::atomic<bool> stopRequested{false};
};
