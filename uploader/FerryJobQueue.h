#pragma once

#include "uploader/FerryDeletion.h"
#include "uploader/FerryTask.h"
#include "uploader/FerryTaskFile.h"

#include <wx/datetime.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

class FerryJobObserver;

// The uploader's jobs, without any window: the job list in creation order,
// the lock that guards it, the counters the drop window reads, and every
// operation on jobs. Windows address jobs by row (row i is the job at index
// i); the worker addresses its job by a ticket, so a job that the user
// paused or removed meanwhile is never touched through a stale index.
// Every public call takes the lock itself and is safe from any thread.
class FerryJobQueue {
public:
    // The worker's claim on one upload attempt of one job. It stays valid
    // while the job exists, is Uploading and has not been taken again.
    struct Ticket {
        uint64_t id = 0;
        uint64_t attempt = 0;
    };

    // A taken job: the ticket and a copy of the job as it was taken.
    struct TakenJob {
        Ticket ticket;
        FerryTask task;
        // An earlier attempt may have left part of the file under the job's
        // upload name (an attempt of this run, or one the task file tells of).
        bool uploadBegun = false;
    };

    // What one row of the list shows.
    struct Row {
        uint64_t id = 0;
        int status = FerryTask::Unassigned;
        wxString statusText;
        wxString name;     // the file's name with extension, no folder
        wxString percent;
        bool red = false;  // failed jobs stand out
    };

    // What changed since the last pull. With refill set every row may have
    // moved or changed; otherwise rows lists the changed rows (ascending)
    // and rows at or above the previous count are new.
    struct Changes {
        bool refill = false;
        size_t rowCount = 0;
        std::vector<size_t> rows;
    };

    FerryJobQueue();
    ~FerryJobQueue();
    FerryJobQueue(const FerryJobQueue&) = delete;
    FerryJobQueue& operator=(const FerryJobQueue&) = delete;

    // Set once, before other threads use the queue.
    void SetObserver(FerryJobObserver* observer);
    // Called, without the lock, whenever the set of unfinished jobs or their
    // stored fields change: the task file must be written again.
    void SetUnfinishedListener(std::function<void()> listener);
    // The task file's keeper: `saveNow` asks it to write the file without
    // delay; `appendStoredAs` adds a job's chosen name to the file on disk
    // (FerryTaskFile::AppendStoredAs). Without a keeper nothing waits for
    // the file.
    void SetTaskFileKeeper(std::function<void()> saveNow,
                           std::function<bool(const wxString& upload, const wxString& storedAs)> appendStoredAs);

    // Adding jobs. Each joins the end of the list as Queued, with nothing
    // sent; returns its id.
    uint64_t AddJob(FerryTask job);
    void AddJobs(std::vector<FerryTask> jobs);

    // Reading, for the window and the tools.
    size_t Count() const;
    std::optional<Row> GetRow(size_t row) const;
    std::optional<FerryTask> GetJob(size_t row) const;
    std::optional<size_t> RowOf(uint64_t id) const;
    Changes TakeChanges();

    // The tools. Rows that name no job are skipped; each returns how many
    // jobs it changed.
    bool AnyUploading(const std::vector<int>& rows) const;
    // Uploading -> Paused; the worker stops that transfer at its next chunk.
    int Pause(const std::vector<int>& rows);
    // Error or Paused -> queued again, ahead of every new job.
    int Resume(const std::vector<int>& rows);
    // A removed job that may have written to its hidden upload name leaves
    // a deletion of that name behind (see the deletions below).
    int Remove(const std::vector<int>& rows);
    // Removes completed jobs (and jobs without a status).
    int ClearCompleted();
    // Jobs of the device with this MAC text (exact comparison) move to the
    // new address; the worker uses it at its next connection. Rows stay
    // where they are, so a selection stays valid.
    void UpdateDeviceIP(const wxString& mac, const wxString& ip);

    // The drop window's counters.
    uint64_t TakeTransferredBytes();
    bool IsIdle() const;
    // The day of the last job creation; invalid before the first.
    wxDateTime GetToday() const;
    void SetToday(const wxDateTime& day);

    // The worker. Jobs queued again by Resume come first, then new jobs, each
    // in list order; Uploading, Completed, Error and Paused jobs are never
    // taken. Each search sets the idle flag.
    int GetNextJob();
    std::optional<TakenJob> TakeNextJob();
    // A copy of the job that TakeNextJob would take, without taking it.
    std::optional<FerryTask> PeekNextJob();
    // Sleeps until a job can be taken, WakeWorker is called, or the time is
    // up. True when a job waits.
    bool WaitForWork(std::chrono::milliseconds limit);
    void WakeWorker();
    // False once the ticket is stale (job paused, removed or taken again):
    // the worker must end the transfer and change nothing more.
    bool IsCurrent(const Ticket& ticket) const;
    bool SetSent(const Ticket& ticket, uint64_t offset);
    // The file's size as the worker finds it when it opens the file.
    bool SetSize(const Ticket& ticket, uint64_t size);
    bool AddSent(const Ticket& ticket, uint64_t bytes);
    // Failure before the transfer ran: Error.
    void FailJob(const Ticket& ticket);
    // After the transfer: Completed only when the server accepted it (clean
    // close and a final 2xx reply) and every byte was sent; otherwise Paused
    // when the worker is being stopped, else Error. A stale ticket changes
    // nothing: the user's Pause or Remove stands.
    void FinishJob(const Ticket& ticket, bool stopping, bool accepted);
    // Waits until a write of the queue that holds the job with its upload
    // name was made, so that a restart resumes what this attempt begins.
    // That write may have reached neither the task file nor the kept file
    // (a full disk): the upload goes on all the same, and the keeper tells
    // the user and tries again. False when the ticket went stale or `stop`
    // said so first.
    bool WaitUntilStored(const Ticket& ticket, const std::function<bool()>& stop);
    // The job's upload name is about to be written to.
    void MarkUploadBegun(const Ticket& ticket);
    // A transfer from the first byte of this version of the local file has
    // begun under the upload name; kept with the job and in the task file.
    void RecordUploadFrom(const Ticket& ticket, const FileVersion& version);
    // What the upload name holds is not worth resuming: the next attempt
    // sends the file whole.
    void ForgetUpload(const Ticket& ticket);
    // The name the finished upload gets, written to the task file's keeper
    // before the server renames the file (where no file takes it, the
    // keeper writes the queue again). False for a stale ticket.
    bool RecordStoredAs(const Ticket& ticket, const wxString& storedAs);

    // The worker is done with the job it took: nothing of it goes to the
    // server any more.
    void ReleaseJob(const Ticket& ticket);

    // Deletions of removed jobs' hidden uploads (FerryRemover does them).
    // Called, without the lock, whenever one may have become ready.
    void SetDeletionListener(std::function<void()> listener);
    // Deletions the task file kept; one that names a job's own upload name
    // is dropped, so no job loses its upload.
    void AddDeletions(std::vector<FerryDeletion> deletions);
    std::vector<FerryDeletion> PendingDeletions() const;
    // Claims the deletions that `wanted` picks among those not claimed and
    // not held up by the worker.
    std::vector<FerryDeletion> ClaimDeletions(const std::function<bool(const FerryDeletion&)>& wanted);
    // Done deletions go; the others wait, not due, for the next connection
    // to their server.
    void EndDeletions(std::vector<uint64_t> done, std::vector<uint64_t> undone);

    // The task file (format in FerryTaskFile).
    std::vector<FerryTask> UnfinishedJobs() const;
    // What the task file keeps of them; cheap to copy under the lock.
    std::vector<FerryTaskFile::StoredJob> StoredJobs() const;
    bool SaveTasks(const wxString& path) const;
    // A writer that puts more beside the jobs takes these steps as SaveTasks
    // does: the task file held from the copy of the jobs to the write, then
    // the write of that copy marked as made (which a waiting worker reads),
    // and their deletions released when the write reached the task file.
    std::unique_lock<std::mutex> HoldTaskFile() const;
    // With `deletions`, the pending deletions are copied in the same step,
    // so a removed job is always on disk as a job or as its deletion.
    std::vector<FerryTaskFile::StoredJob> StoredJobs(uint64_t& generation,
                                                     std::vector<FerryDeletion>* deletions = nullptr) const;
    void MarkStored(uint64_t generation, bool written) const;
    // Appends the stored jobs as Queued; returns how many.
    size_t LoadTasks(const wxString& path);
    // Appends jobs read from a task file as Queued, as LoadTasks does.
    void AddStoredJobs(std::vector<FerryTask> jobs);

private:
    struct Entry {
        FerryTask task;
        std::shared_ptr<const FerryTaskFile::StoredForm> stored;
        uint64_t attempt = 0;
        bool progressShown = false;
        // The job is on disk with its upload name once a save at or past
        // this generation was written.
        uint64_t generation = 0;
        bool uploadBegun = false;
    };
    using Lock = std::unique_lock<std::mutex>;

    // Deferred calls, made once the lock is released.
    struct Outcome {
        bool notify = false;
        bool unfinishedChanged = false;
        bool deletionsChanged = false;
    };

    Entry* Find(uint64_t id) const;
    size_t IndexOf(uint64_t id) const;
    Entry* AtRow(int row) const;
    Entry* Current(const Ticket& ticket) const;
    std::optional<uint64_t> NextId() const;
    void SetStatus(Entry& entry, int status, Outcome& outcome);
    void Append(FerryTask job, std::shared_ptr<const FerryTaskFile::StoredForm> stored, bool fromTaskFile,
                Outcome& outcome);
    void AddJobs(std::vector<FerryTask> jobs, bool fromTaskFile);
    void MarkRow(uint64_t id, Outcome& outcome);
    void MarkRefill(Outcome& outcome);
    void MarkProgress(Entry& entry, Outcome& outcome);
    size_t RemoveIf(const std::function<bool(const Entry&)>& doomed, Outcome& outcome);
    Row MakeRow(const Entry& entry) const;
    void LeaveDeletion(const Entry& entry, Outcome& outcome);
    void MakeDueAgain(size_t first);
    void Deliver(Lock& held, const Outcome& outcome);

    // Held around every write of the task file, before `lock`, so that an
    // appended name never goes to a file that a rewrite is replacing.
    mutable std::mutex fileLock;
    mutable std::mutex lock;
    mutable std::condition_variable workArrived;
    bool wakeRequested = false;

    // Sorted by id, which is creation order.
    std::vector<std::unique_ptr<Entry>> FerryFTPList;
    std::set<uint64_t> requeued;
    std::set<uint64_t> queued;
    uint64_t lastId = 0;
    uint64_t lastAttempt = 0;

    uint64_t transferredBytes = 0;
    bool idle = true;
    wxDateTime today;

    std::unordered_set<uint64_t> changedIds;
    bool refillPending = false;
    bool notifyPending = false;
    std::chrono::steady_clock::time_point lastProgressNotice;

    FerryJobObserver* observer = nullptr;
    std::function<void()> unfinishedListener;
    std::function<void()> saveNow;
    std::function<bool(const wxString&, const wxString&)> appendStoredAs;
    uint64_t storeGeneration = 0;
    std::vector<FerryDeletion> deletions;
    uint64_t lastDeletion = 0;
    // The job the worker took last and has not yet let go; 0 for none.
    uint64_t workerJob = 0;
    std::function<void()> deletionListener;
    // The last generation a write was made for, whether or not it reached
    // the disk: a waiting worker goes on after it.
    mutable uint64_t triedGeneration = 0;
    // The last generation a write really put on the disk; only such a write
    // lets a deletion go, since a file that still holds the removed job
    // would bring it back, its upload gone.
    mutable uint64_t writtenGeneration = 0;
};
