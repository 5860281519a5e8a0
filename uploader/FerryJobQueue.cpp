/*
 * Holds the upload jobs in a vector kept sorted by id, plus pending remote deletions, all under
 * one mutex shared by the window and the upload worker. The worker takes jobs from the requeued
 * set before the queued set with TakeNextJob and gets a Ticket of id and attempt. It reports
 * progress and results through that ticket, and any call whose ticket no longer names the current
 * uploading attempt is ignored. Each change fills an Outcome, which Deliver turns into at most one
 * pending window wake-up, plus listener calls made after the lock is released. Generations count
 * what the task file must hold: MarkStored records which generation was tried and which was
 * written, and WaitUntilStored and ClaimDeletions depend on these.
 */
#include "uploader/FerryJobQueue.h"

#include "uploader/FerryJobObserver.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"

#include <wx/log.h>

#include <algorithm>

namespace {

// Progress alone wakes the window at most this often; status changes,
// additions and removals wake it at once.
constexpr std::chrono::seconds ProgressNoticeInterval{2};

} // namespace

FerryJobQueue::FerryJobQueue() = default;
FerryJobQueue::~FerryJobQueue() = default;

void FerryJobQueue::SetObserver(FerryJobObserver* newObserver)
{
    Lock held(lock);
    observer = newObserver;
}

void FerryJobQueue::SetUnfinishedListener(std::function<void()> listener)
{
    Lock held(lock);
    unfinishedListener = std::move(listener);
}

void FerryJobQueue::SetTaskFileKeeper(std::function<void()> save,
                                      std::function<bool(const wxString&, const wxString&)> append)
{
    Lock held(lock);
    saveNow = std::move(save);
    appendStoredAs = std::move(append);
}

namespace {

void GiveUploadName(FerryTask& job)
{
    // An existing upload name is kept, so a stored job reuses the hidden name it may already have
    // written to.
    if (job.upload.empty())
        job.upload = FerryRemoteName::NewUploadName(job.RemoteName());
}

} // namespace

// The stored form is made before the lock is taken: the job is not shared yet.
uint64_t FerryJobQueue::AddJob(FerryTask job)
{
    GiveUploadName(job);
    auto stored = FerryTaskFile::MakeStoredForm(job);
    Lock held(lock);
    Outcome outcome;
    Append(std::move(job), std::move(stored), false, outcome);
    // Read before Deliver unlocks, so a concurrent AddJob cannot raise lastId first.
    const uint64_t id = lastId;
    Deliver(held, outcome);
    return id;
}

void FerryJobQueue::AddJobs(std::vector<FerryTask> jobs)
{
    AddJobs(std::move(jobs), false);
}

void FerryJobQueue::AddJobs(std::vector<FerryTask> jobs, bool fromTaskFile)
{
    if (jobs.empty())
        return;
    // A stored job without an upload name gets one now, which the file on
    // disk does not hold yet.
    std::vector<bool> onDisk;
    std::vector<std::shared_ptr<const FerryTaskFile::StoredForm>> stored;
    onDisk.reserve(jobs.size());
    stored.reserve(jobs.size());
    for (FerryTask& job : jobs) {
        // On disk only when loaded from the task file with its upload name already set. Append
        // then gives it generation 0 and marks its upload as possibly begun.
        onDisk.push_back(fromTaskFile && !job.upload.empty());
        GiveUploadName(job);
        stored.push_back(FerryTaskFile::MakeStoredForm(job));
    }
    Lock held(lock);
    Outcome outcome;
    FerryFTPList.reserve(FerryFTPList.size() + jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        Append(std::move(jobs[i]), std::move(stored[i]), onDisk[i], outcome);
    Deliver(held, outcome);
}

size_t FerryJobQueue::Count() const
{
    Lock held(lock);
    return FerryFTPList.size();
}

std::optional<FerryJobQueue::Row> FerryJobQueue::GetRow(size_t row) const
{
    Lock held(lock);
    if (row >= FerryFTPList.size())
        return std::nullopt;
    return MakeRow(*FerryFTPList[row]);
}

std::optional<FerryTask> FerryJobQueue::GetJob(size_t row) const
{
    Lock held(lock);
    if (row >= FerryFTPList.size())
        return std::nullopt;
    return FerryFTPList[row]->task;
}

std::optional<size_t> FerryJobQueue::RowOf(uint64_t id) const
{
    Lock held(lock);
    if (!Find(id))
        return std::nullopt;
    // Find confirms the id is present, because IndexOf alone gives an insertion point for a
    // missing id.
    return IndexOf(id);
}

FerryJobQueue::Changes FerryJobQueue::TakeChanges()
{
    Lock held(lock);
    Changes changes;
    // After a removal the window must rebuild everything, so no single rows are listed.
    changes.refill = refillPending;
    changes.rowCount = FerryFTPList.size();
    if (!refillPending) {
        changes.rows.reserve(changedIds.size());
        for (uint64_t id : changedIds) {
            // Ids of jobs removed after they changed are skipped.
            if (Find(id))
                changes.rows.push_back(IndexOf(id));
        }
        std::sort(changes.rows.begin(), changes.rows.end());
    }
    changedIds.clear();
    refillPending = false;
    // Clearing notifyPending lets the next change wake the window again.
    notifyPending = false;
    return changes;
}

bool FerryJobQueue::AnyUploading(const std::vector<int>& rows) const
{
    Lock held(lock);
    return std::any_of(rows.begin(), rows.end(), [this](int row) {
        const Entry* entry = AtRow(row);
        return entry && entry->task.status == FerryTask::Uploading;
    });
}

int FerryJobQueue::Pause(const std::vector<int>& rows)
{
    Lock held(lock);
    Outcome outcome;
    int paused = 0;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // Rows out of range are skipped. A paused job voids its ticket, since Current requires
        // Uploading.
        Entry* entry = AtRow(*row);
        if (entry && entry->task.status == FerryTask::Uploading) {
            SetStatus(*entry, FerryTask::Paused, outcome);
            ++paused;
        }
    }
    Deliver(held, outcome);
    return paused;
}

int FerryJobQueue::Resume(const std::vector<int>& rows)
{
    Lock held(lock);
    Outcome outcome;
    int resumed = 0;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        Entry* entry = AtRow(*row);
        // Error and Paused jobs go to the requeued set, which NextId serves before never-started
        // queued jobs.
        if (entry && (entry->task.status == FerryTask::Error || entry->task.status == FerryTask::Paused)) {
            SetStatus(*entry, FerryTask::Requeued, outcome);
            ++resumed;
        }
    }
    Deliver(held, outcome);
    if (resumed > 0)
        workArrived.notify_all();
    return resumed;
}

int FerryJobQueue::Remove(const std::vector<int>& rows)
{
    Lock held(lock);
    // In list order, so that the deletions keep it too.
    std::set<uint64_t> doomed;
    for (int row : rows) {
        if (const Entry* entry = AtRow(row))
            doomed.insert(entry->task.id);
    }
    Outcome outcome;
    const size_t earlier = deletions.size();
    for (uint64_t id : doomed)
        LeaveDeletion(*Find(id), outcome);
    // Deletions added from index `earlier` on make older deletions for the same login due again.
    MakeDueAgain(earlier);
    const size_t removed =
        RemoveIf([&doomed](const Entry& entry) { return doomed.count(entry.task.id) > 0; }, outcome);
    Deliver(held, outcome);
    return static_cast<int>(removed);
}

int FerryJobQueue::ClearCompleted()
{
    Lock held(lock);
    Outcome outcome;
    const size_t removed = RemoveIf([](const Entry& entry) { return !entry.task.IsUnfinished(); }, outcome);
    // The list is rebuilt even when nothing went, as the tool always did.
    MarkRefill(outcome);
    Deliver(held, outcome);
    return static_cast<int>(removed);
}

void FerryJobQueue::UpdateDeviceIP(const wxString& mac, const wxString& ip)
{
    Lock held(lock);
    Outcome outcome;
    for (auto& entry : FerryFTPList) {
        if (entry->task.mac == mac && entry->task.ip != ip) {
            entry->task.ip = ip;
            // Only unfinished jobs are stored, so only they concern the unfinished listener.
            outcome.unfinishedChanged |= entry->task.IsUnfinished();
            MarkRow(entry->task.id, outcome);
        }
    }
    // A device that moved is tried again at its new address.
    for (FerryDeletion& deletion : deletions) {
        if (deletion.login.mac == mac && deletion.login.ip != ip) {
            deletion.login.ip = ip;
            deletion.due = true;
            outcome.unfinishedChanged = true;
            outcome.deletionsChanged = true;
        }
    }
    Deliver(held, outcome);
}

uint64_t FerryJobQueue::TakeTransferredBytes()
{
    Lock held(lock);
    // Read and reset together, so each byte counted by AddSent is returned by exactly one call.
    const uint64_t bytes = transferredBytes;
    transferredBytes = 0;
    return bytes;
}

bool FerryJobQueue::IsIdle() const
{
    Lock held(lock);
    return idle;
}

wxDateTime FerryJobQueue::GetToday() const
{
    Lock held(lock);
    return today;
}

void FerryJobQueue::SetToday(const wxDateTime& day)
{
    Lock held(lock);
    today = day;
}

int FerryJobQueue::GetNextJob()
{
    Lock held(lock);
    const std::optional<uint64_t> id = NextId();
    // Reports the row of the job that would go next without taking it. -1 means none waits, which
    // also marks the queue idle.
    idle = !id;
    return id ? static_cast<int>(IndexOf(*id)) : -1;
}

std::optional<FerryJobQueue::TakenJob> FerryJobQueue::TakeNextJob()
{
    Lock held(lock);
    const std::optional<uint64_t> id = NextId();
    idle = !id;
    if (!id)
        return std::nullopt;
    Entry& entry = *Find(*id);
    Outcome outcome;
    // A worker that never let go of its last job is done with it now.
    outcome.deletionsChanged = workerJob != 0;
    // Only one job is the worker's at a time. ClaimDeletions holds back this job's deletions until
    // ReleaseJob or the next take.
    workerJob = entry.task.id;
    SetStatus(entry, FerryTask::Uploading, outcome);
    // A new attempt number voids the tickets of earlier attempts. For example, attempt 3 after a
    // resume turns every call carrying attempt 2 into a no-op.
    entry.attempt = ++lastAttempt;
    // Until the first AddSent of this attempt, MakeRow shows the percent text rather than
    // progress.
    entry.progressShown = false;
    // The task is returned as a copy, so the worker uses it without the lock.
    TakenJob taken{Ticket{entry.task.id, entry.attempt}, entry.task, entry.uploadBegun};
    Deliver(held, outcome);
    return taken;
}

std::optional<FerryTask> FerryJobQueue::PeekNextJob()
{
    Lock held(lock);
    const std::optional<uint64_t> id = NextId();
    idle = !id;
    if (!id)
        return std::nullopt;
    return Find(*id)->task;
}

bool FerryJobQueue::WaitForWork(std::chrono::milliseconds limit)
{
    Lock held(lock);
    workArrived.wait_for(held, limit,
                         [this] { return wakeRequested || !requeued.empty() || !queued.empty(); });
    // A wake request is consumed by one wait.
    wakeRequested = false;
    return !requeued.empty() || !queued.empty();
}

void FerryJobQueue::WakeWorker()
{
    {
        Lock held(lock);
        wakeRequested = true;
    }
    workArrived.notify_all();
}

bool FerryJobQueue::IsCurrent(const Ticket& ticket) const
{
    Lock held(lock);
    return Current(ticket) != nullptr;
}

bool FerryJobQueue::SetSent(const Ticket& ticket, uint64_t offset)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    // A stale ticket returns false and changes nothing.
    if (!entry)
        return false;
    entry->task.sent = offset;
    Outcome outcome;
    MarkRow(entry->task.id, outcome);
    Deliver(held, outcome);
    return true;
}

bool FerryJobQueue::SetSize(const Ticket& ticket, uint64_t size)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry)
        return false;
    entry->task.size = size;
    Outcome outcome;
    MarkRow(entry->task.id, outcome);
    Deliver(held, outcome);
    return true;
}

bool FerryJobQueue::AddSent(const Ticket& ticket, uint64_t bytes)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry)
        return false;
    entry->task.sent += bytes;
    transferredBytes += bytes;
    Outcome outcome;
    // The row id is recorded even when no wake-up goes out now, so the next wake-up shows it.
    MarkProgress(*entry, outcome);
    Deliver(held, outcome);
    return true;
}

void FerryJobQueue::FailJob(const Ticket& ticket)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry)
        return;
    Outcome outcome;
    SetStatus(*entry, FerryTask::Error, outcome);
    Deliver(held, outcome);
}

void FerryJobQueue::FinishJob(const Ticket& ticket, bool stopping, bool accepted)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry)
        return;
    int status = FerryTask::Error;
    // Completed needs both acceptance and all bytes sent. For example, accepted with 900 of 1000
    // sent gives Error, or Paused when stopping.
    if (accepted && entry->task.sent >= entry->task.size)
        status = FerryTask::Completed;
    else if (stopping)
        status = FerryTask::Paused;
    Outcome outcome;
    SetStatus(*entry, status, outcome);
    Deliver(held, outcome);
}

bool FerryJobQueue::WaitUntilStored(const Ticket& ticket, const std::function<bool()>& stop)
{
    std::function<void()> save;
    {
        Lock held(lock);
        const Entry* entry = Current(ticket);
        // Returns at once for a stale ticket, when no keeper is set, or when a tried save already
        // covers this entry's generation. A job loaded from disk has generation 0.
        if (!entry || !saveNow || entry->generation <= triedGeneration)
            return entry != nullptr;
        save = saveNow;
    }
    // Called without the lock, which MarkStored needs in order to advance triedGeneration and end
    // this wait.
    save();
    Lock held(lock);
    // Ends when a tried save covers the entry, when the ticket goes stale (false), or when stop()
    // asks to stop (false).
    for (;;) {
        const Entry* entry = Current(ticket);
        if (!entry || entry->generation <= triedGeneration)
            return entry != nullptr;
        if (stop && stop())
            return false;
        // Stop requests wake this wait too; the slice only bounds a missed one.
        workArrived.wait_for(held, std::chrono::milliseconds(50));
    }
}

void FerryJobQueue::MarkUploadBegun(const Ticket& ticket)
{
    Lock held(lock);
    if (Entry* entry = Current(ticket))
        entry->uploadBegun = true;
}

void FerryJobQueue::RecordUploadFrom(const Ticket& ticket, const FileVersion& version)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry || entry->task.uploadFrom == version)
        return;
    // Only a real change is recorded. It matters to the stored form, so only the unfinished
    // listener is told.
    entry->task.uploadFrom = version;
    Outcome outcome;
    outcome.unfinishedChanged = true;
    Deliver(held, outcome);
}

void FerryJobQueue::ForgetUpload(const Ticket& ticket)
{
    Lock held(lock);
    Entry* entry = Current(ticket);
    if (!entry)
        return;
    // LeaveDeletion still counts attempt > 0, so a job taken in this run leaves a deletion even
    // after this.
    entry->uploadBegun = false;
    Outcome outcome;
    outcome.unfinishedChanged = entry->task.uploadFrom.has_value();
    entry->task.uploadFrom.reset();
    Deliver(held, outcome);
}

bool FerryJobQueue::RecordStoredAs(const Ticket& ticket, const wxString& storedAs)
{
    // fileLock is held across the append, and SaveTasks takes it through HoldTaskFile, so an
    // append and a full save never write the file at once.
    std::lock_guard<std::mutex> file(fileLock);
    std::function<bool(const wxString&, const wxString&)> append;
    wxString upload;
    {
        Lock held(lock);
        Entry* entry = Current(ticket);
        if (!entry)
            return false;
        entry->task.storedAs = storedAs;
        upload = entry->task.upload;
        append = appendStoredAs;
        Outcome outcome;
        MarkRow(entry->task.id, outcome);
        Deliver(held, outcome);
    }
    // A failed append is only logged. The name stays recorded in memory and the call still returns
    // true.
    if (append && !append(upload, storedAs))
        wxLogError("Can't write the task file");
    return true;
}

void FerryJobQueue::ReleaseJob(const Ticket& ticket)
{
    Lock held(lock);
    // Only the worker's current job is released, and a stale id is ignored.
    if (workerJob != ticket.id)
        return;
    workerJob = 0;
    Outcome outcome;
    // The deletion listener runs only if a deletion was held back for this job.
    outcome.deletionsChanged = std::any_of(deletions.begin(), deletions.end(),
                                           [&ticket](const FerryDeletion& d) { return d.jobId == ticket.id; });
    Deliver(held, outcome);
}

void FerryJobQueue::SetDeletionListener(std::function<void()> listener)
{
    Lock held(lock);
    deletionListener = std::move(listener);
}

void FerryJobQueue::AddDeletions(std::vector<FerryDeletion> loaded)
{
    Lock held(lock);
    std::set<wxString> ownUploads;
    for (const auto& entry : FerryFTPList)
        ownUploads.insert(FerryPendingDeletions::PathOf(entry->task.RemoteFolder(), entry->task.upload));
    Outcome outcome;
    for (FerryDeletion& deletion : loaded) {
        // A loaded deletion of a hidden name that a listed job still uploads to is skipped, so
        // that job's file is not deleted.
        if (ownUploads.count(deletion.path) > 0)
            continue;
        // Loaded deletions get fresh ids, belong to no job, and start due and unclaimed.
        deletion.id = ++lastDeletion;
        deletion.jobId = 0;
        deletion.due = true;
        deletion.claimed = false;
        deletions.push_back(std::move(deletion));
        outcome.deletionsChanged = true;
    }
    Deliver(held, outcome);
}

std::vector<FerryDeletion> FerryJobQueue::PendingDeletions() const
{
    Lock held(lock);
    return deletions;
}

std::vector<FerryDeletion> FerryJobQueue::ClaimDeletions(const std::function<bool(const FerryDeletion&)>& wanted)
{
    Lock held(lock);
    std::vector<FerryDeletion> claimed;
    for (FerryDeletion& deletion : deletions) {
        // A deletion left by the job the worker still holds waits until ReleaseJob or the next
        // take.
        const bool heldByWorker = deletion.jobId != 0 && deletion.jobId == workerJob;
        // It also waits until a written task file covers its generation, unless no keeper is set.
        const bool removalStored = !saveNow || deletion.generation <= writtenGeneration;
        if (!deletion.claimed && !heldByWorker && removalStored && wanted(deletion)) {
            // Handed out once, until EndDeletions returns it as undone.
            deletion.claimed = true;
            claimed.push_back(deletion);
        }
    }
    return claimed;
}

void FerryJobQueue::EndDeletions(std::vector<uint64_t> done, std::vector<uint64_t> undone)
{
    // Sorted outside the lock for the binary searches below.
    std::sort(done.begin(), done.end());
    std::sort(undone.begin(), undone.end());
    Lock held(lock);
    Outcome outcome;
    const auto named = [](const std::vector<uint64_t>& ids, uint64_t id) {
        return std::binary_search(ids.begin(), ids.end(), id);
    };
    for (FerryDeletion& deletion : deletions) {
        if (named(undone, deletion.id)) {
            // Undone deletions are unclaimed but not due until MakeDueAgain or UpdateDeviceIP
            // marks them due again.
            deletion.claimed = false;
            deletion.due = false;
        }
    }
    const auto gone = std::remove_if(deletions.begin(), deletions.end(),
                                     [&](const FerryDeletion& deletion) { return named(done, deletion.id); });
    // Deletions are part of the stored state, so the unfinished listener is told when any went.
    outcome.unfinishedChanged = gone != deletions.end();
    deletions.erase(gone, deletions.end());
    Deliver(held, outcome);
}

std::vector<FerryTask> FerryJobQueue::UnfinishedJobs() const
{
    Lock held(lock);
    std::vector<FerryTask> jobs;
    for (const auto& entry : FerryFTPList) {
        if (entry->task.IsUnfinished())
            jobs.push_back(entry->task);
    }
    return jobs;
}

std::vector<FerryTaskFile::StoredJob> FerryJobQueue::StoredJobs() const
{
    uint64_t generation = 0;
    return StoredJobs(generation);
}

std::vector<FerryTaskFile::StoredJob> FerryJobQueue::StoredJobs(uint64_t& generation,
                                                               std::vector<FerryDeletion>* pending) const
{
    Lock held(lock);
    // Generation and snapshot are read under one lock, so the generation names exactly what this
    // snapshot holds.
    generation = storeGeneration;
    if (pending)
        *pending = deletions;
    std::vector<FerryTaskFile::StoredJob> jobs;
    jobs.reserve(FerryFTPList.size());
    for (const auto& entry : FerryFTPList) {
        if (entry->task.IsUnfinished())
            jobs.push_back({entry->stored, entry->task.ip, entry->task.storedAs, entry->task.uploadFrom});
    }
    return jobs;
}

bool FerryJobQueue::SaveTasks(const wxString& path) const
{
    std::unique_lock<std::mutex> file = HoldTaskFile();
    uint64_t generation = 0;
    std::vector<FerryDeletion> pending;
    const std::vector<FerryTaskFile::StoredJob> jobs = StoredJobs(generation, &pending);
    const bool written = FerryPendingDrops::Save(path, jobs, {}, pending);
    // Runs even when the write failed, so waiting workers stop waiting.
    MarkStored(generation, written);
    return written;
}

std::unique_lock<std::mutex> FerryJobQueue::HoldTaskFile() const
{
    return std::unique_lock<std::mutex>(fileLock);
}

// A write that reached no file also ends a waiting worker's wait: uploads
// go on while the disk is full, and the keeper tells the user and tries
// again. Only a write that reached the task file counts as on disk here.
void FerryJobQueue::MarkStored(uint64_t generation, bool written) const
{
    std::function<void()> deletionsReady;
    {
        Lock held(lock);
        // Tried advances on any save; written advances only on a write that reached the file.
        triedGeneration = std::max(triedGeneration, generation);
        const uint64_t before = writtenGeneration;
        if (written)
            writtenGeneration = std::max(writtenGeneration, generation);
        // A deletion whose generation just became written is now claimable, so the deletion
        // listener is told.
        const bool stored = std::any_of(deletions.begin(), deletions.end(), [&](const FerryDeletion& deletion) {
            return deletion.generation > before && deletion.generation <= writtenGeneration;
        });
        if (stored)
            deletionsReady = deletionListener;
    }
    // Wakes WaitUntilStored loops to recheck triedGeneration.
    workArrived.notify_all();
    if (deletionsReady)
        deletionsReady();
}

size_t FerryJobQueue::LoadTasks(const wxString& path)
{
    std::vector<FerryTask> jobs = FerryTaskFile::Load(path);
    const size_t count = jobs.size();
    AddStoredJobs(std::move(jobs));
    return count;
}

void FerryJobQueue::AddStoredJobs(std::vector<FerryTask> jobs)
{
    AddJobs(std::move(jobs), true);
}

FerryJobQueue::Entry* FerryJobQueue::Find(uint64_t id) const
{
    const size_t index = IndexOf(id);
    // The id check tells a present id from a mere insertion point.
    if (index < FerryFTPList.size() && FerryFTPList[index]->task.id == id)
        return FerryFTPList[index].get();
    return nullptr;
}

// The list stays sorted by id, so a job's row is a binary search away.
size_t FerryJobQueue::IndexOf(uint64_t id) const
{
    // Append gives each new job a larger id at the end, and removal keeps the order, so the list
    // stays sorted.
    const auto at = std::lower_bound(FerryFTPList.begin(), FerryFTPList.end(), id,
                                     [](const std::unique_ptr<Entry>& entry, uint64_t wanted) {
                                         return entry->task.id < wanted;
                                     });
    return static_cast<size_t>(at - FerryFTPList.begin());
}

FerryJobQueue::Entry* FerryJobQueue::AtRow(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= FerryFTPList.size())
        return nullptr;
    return FerryFTPList[static_cast<size_t>(row)].get();
}

FerryJobQueue::Entry* FerryJobQueue::Current(const Ticket& ticket) const
{
    Entry* entry = Find(ticket.id);
    // A pause, failure, finish, removal or new take voids the ticket.
    if (!entry || entry->attempt != ticket.attempt || entry->task.status != FerryTask::Uploading)
        return nullptr;
    return entry;
}

std::optional<uint64_t> FerryJobQueue::NextId() const
{
    // Requeued jobs go first, and each set yields its lowest id, the oldest job.
    if (!requeued.empty())
        return *requeued.begin();
    if (!queued.empty())
        return *queued.begin();
    return std::nullopt;
}

// Every status change goes through here, so the two waiting sets always hold
// exactly the jobs in status 2 and 5.
void FerryJobQueue::SetStatus(Entry& entry, int status, Outcome& outcome)
{
    const uint64_t id = entry.task.id;
    if (entry.task.status == FerryTask::Requeued)
        requeued.erase(id);
    else if (entry.task.status == FerryTask::Queued)
        queued.erase(id);
    const bool wasUnfinished = entry.task.IsUnfinished();
    entry.task.status = status;
    if (status == FerryTask::Requeued)
        requeued.insert(id);
    else if (status == FerryTask::Queued)
        queued.insert(id);
    // The listener is told only when the job crosses between unfinished and finished.
    outcome.unfinishedChanged |= wasUnfinished != entry.task.IsUnfinished();
    MarkRow(id, outcome);
}

void FerryJobQueue::Append(FerryTask job, std::shared_ptr<const FerryTaskFile::StoredForm> stored, bool onDisk,
                           Outcome& outcome)
{
    // Every added job gets a fresh id, zero sent and Queued, whatever it carried in.
    job.id = ++lastId;
    job.sent = 0;
    job.status = FerryTask::Queued;
    queued.insert(job.id);
    auto entry = std::make_unique<Entry>();
    entry->task = std::move(job);
    entry->stored = std::move(stored);
    // A job not yet on disk gets a new generation that a save must cover before WaitUntilStored
    // returns.
    entry->generation = onDisk ? 0 : ++storeGeneration;
    entry->uploadBegun = onDisk;
    FerryFTPList.push_back(std::move(entry));
    outcome.unfinishedChanged = true;
    outcome.notify = true;
    // Notified under the lock, so a waiter runs only once Deliver unlocks.
    workArrived.notify_all();
}

void FerryJobQueue::MarkRow(uint64_t id, Outcome& outcome)
{
    // While a refill is pending, single rows are not tracked, because the window rebuilds
    // everything.
    if (!refillPending)
        changedIds.insert(id);
    outcome.notify = true;
}

void FerryJobQueue::MarkRefill(Outcome& outcome)
{
    refillPending = true;
    changedIds.clear();
    outcome.notify = true;
}

void FerryJobQueue::MarkProgress(Entry& entry, Outcome& outcome)
{
    entry.progressShown = true;
    if (!refillPending)
        changedIds.insert(entry.task.id);
    const auto now = std::chrono::steady_clock::now();
    // Wakes the window only if ProgressNoticeInterval (2 s) has passed since the last progress
    // wake-up.
    if (now - lastProgressNotice >= ProgressNoticeInterval) {
        lastProgressNotice = now;
        outcome.notify = true;
    }
}

size_t FerryJobQueue::RemoveIf(const std::function<bool(const Entry&)>& doomed, Outcome& outcome)
{
    const size_t before = FerryFTPList.size();
    auto kept = std::remove_if(FerryFTPList.begin(), FerryFTPList.end(), [&](const std::unique_ptr<Entry>& entry) {
        if (!doomed(*entry))
            return false;
        // Removed jobs also leave the waiting sets, so NextId never returns a missing id.
        requeued.erase(entry->task.id);
        queued.erase(entry->task.id);
        outcome.unfinishedChanged |= entry->task.IsUnfinished();
        return true;
    });
    FerryFTPList.erase(kept, FerryFTPList.end());
    const size_t removed = before - FerryFTPList.size();
    if (removed > 0)
        MarkRefill(outcome);
    return removed;
}

// Only a job that may have written to its hidden name leaves a deletion,
// and only of that name: a job that got its final name has none.
void FerryJobQueue::LeaveDeletion(const Entry& entry, Outcome& outcome)
{
    const FerryTask& task = entry.task;
    // attempt > 0 means the worker took the job in this run. uploadBegun also covers a job loaded
    // from disk.
    if (!task.IsUnfinished() || !(entry.uploadBegun || entry.attempt > 0))
        return;
    FerryDeletion deletion;
    deletion.path = FerryPendingDeletions::PathOf(task.RemoteFolder(), task.upload);
    // Held to the rule that a stored deletion is read by.
    if (!FerryPendingDeletions::IsDeletablePath(deletion.path))
        return;
    deletion.login = {task.account, task.password, task.ip, task.mac, task.port};
    deletion.id = ++lastDeletion;
    deletion.jobId = task.id;
    // A new generation, so ClaimDeletions holds the deletion back until a written save no longer
    // lists the job.
    deletion.generation = ++storeGeneration;
    deletions.push_back(std::move(deletion));
    outcome.deletionsChanged = true;
    outcome.unfinishedChanged = true;
}

// A server that could not be reached before is tried again with the
// deletions from `first` on. Few logins, many deletions: one pass.
void FerryJobQueue::MakeDueAgain(size_t first)
{
    // Holds the index of the first new deletion for each distinct login.
    std::vector<size_t> logins;
    for (size_t i = first; i < deletions.size(); ++i) {
        const bool known = std::any_of(logins.begin(), logins.end(),
                                       [&](size_t j) { return deletions[j].SameLogin(deletions[i]); });
        if (!known)
            logins.push_back(i);
    }
    for (size_t i = 0; i < first; ++i) {
        // An older deletion becomes due if it shares a login with any new one. For example, new
        // deletions for two logins mark due every older deletion of either login.
        deletions[i].due = deletions[i].due || std::any_of(logins.begin(), logins.end(), [&](size_t j) {
                               return deletions[j].SameLogin(deletions[i]);
                           });
    }
}

FerryJobQueue::Row FerryJobQueue::MakeRow(const Entry& entry) const
{
    const FerryTask& task = entry.task;
    Row row;
    row.id = task.id;
    row.status = task.status;
    row.statusText = task.GetStatusText();
    row.name = task.file.GetFullName();
    // The stored name is appended only when it differs from the local file name.
    if (!task.storedAs.empty() && task.storedAs != row.name)
        row.name += wxString::FromUTF8(" \xE2\x86\x92 ") + task.storedAs;
    const bool showsProgress = task.status == FerryTask::Uploading && entry.progressShown;
    // Live progress shows only for an uploading job that has reported bytes this attempt.
    row.percent = showsProgress ? task.ProgressText() : task.PercentText();
    row.red = task.status == FerryTask::Error;
    return row;
}

// The observer is called under the lock, so that once SetObserver(nullptr)
// has returned no call to a window that is going away is still on its way;
// a wake-up is sent once until it is pulled. The listener is called without
// the lock: it may take its time.
void FerryJobQueue::Deliver(Lock& held, const Outcome& outcome)
{
    if (outcome.notify && !notifyPending && observer) {
        notifyPending = true;
        observer->OnJobsChanged();
    }
    // Listeners are copied under the lock, so a concurrent setter cannot change them mid-call.
    std::function<void()> listener = outcome.unfinishedChanged ? unfinishedListener : nullptr;
    std::function<void()> deletionsReady = outcome.deletionsChanged ? deletionListener : nullptr;
    // Unlocks the caller's lock: the caller must not touch shared state after Deliver.
    held.unlock();
    if (listener)
        listener();
    if (deletionsReady)
        deletionsReady();
}
