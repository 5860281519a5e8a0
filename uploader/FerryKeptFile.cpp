/*
 * Keeps a side file that records how the uploader's state has moved past the last task file known
 * to be on disk. It holds a snapshot of that task file's jobs, unfinished drops and deletions.
 * After a task-file write, Settle either takes a new snapshot and removes the side file, or
 * rewrites the side file with only what differs from the snapshot. That difference lists jobs
 * beyond the snapshot, new drops and new deletions, then the snapshot's finished jobs, drop
 * progress, done deletions and names given since.
 */
#include "uploader/FerryKeptFile.h"

#include "platform/AtomicFile.h"
#include "uploader/FerryKeptQueue.h"
#include "uploader/FerryPendingDeletions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_set>
#include <utility>

FerryKeptFile::FerryKeptFile(const wxString& keptPath, TaskFileItems taskFile) : path(keptPath)
{
    Hold(taskFile.jobs, taskFile.drops, std::move(taskFile.deletions), taskFile.uploadsGiven);
}

bool FerryKeptFile::Settle(bool taskFileWritten, const std::vector<FerryTaskFile::StoredJob>& jobs,
                           const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions)
{
    // A written task file becomes the new snapshot and the side file would only repeat it, so it
    // goes; the result of that removal does not change the true return.
    if (taskFileWritten) {
        Hold(jobs, drops, deletions);
        Remove();
        return true;
    }
    // The text is the whole difference from the snapshot each time, not an addition to an earlier
    // side file.
    const std::string text = Difference(jobs, drops, deletions);
    // Nothing differs from the task file, so no side file is needed at all.
    if (text.empty())
        return Remove();
    return WriteFileAtomically(std::string(path.fn_str()), text);
}

bool FerryKeptFile::AppendStoredAs(const wxString& upload, const wxString& storedAs, bool reachedTaskFile) const
{
    return FerryTaskFile::AppendStoredAs(path, upload, storedAs, !reachedTaskFile);
}

// A drop routed completely is no longer in the task file.
void FerryKeptFile::Hold(const std::vector<FerryTaskFile::StoredJob>& jobs, const std::vector<AddFileItem>& drops,
                         std::vector<FerryDeletion> deletions,
                         const std::unordered_set<const FerryTaskFile::StoredForm*>& uploadsGiven)
{
    taskFileJobs.clear();
    for (size_t order = 0; order < jobs.size(); ++order) {
        const FerryTaskFile::StoredJob& job = jobs[order];
        // Jobs are keyed by their shared form, so a job is matched later by identity, not by equal
        // content; order keeps the task file's sequence for reporting finished jobs, and the last
        // flag is true unless the form is in uploadsGiven.
        taskFileJobs[job.form] = {order, job.storedAs, job.ip, uploadsGiven.count(job.form.get()) == 0};
    }
    taskFileDrops.clear();
    // Fully routed drops are left out, matching NewDrops and DropsMoved, which both treat such a
    // drop as finished.
    std::copy_if(drops.begin(), drops.end(), std::back_inserter(taskFileDrops),
                 [](const AddFileItem& drop) { return drop.routedPaths < drop.paths.size(); });
    taskFileDeletions = std::move(deletions);
}

std::string FerryKeptFile::Difference(const std::vector<FerryTaskFile::StoredJob>& jobs,
                                      const std::vector<AddFileItem>& drops,
                                      const std::vector<FerryDeletion>& deletions) const
{
    std::vector<FerryTaskFile::StoredJob> beyond;
    std::vector<FerryKeptQueue::FinishedForm> finished;
    std::string renamed;
    JobsDifference(jobs, beyond, finished, renamed);
    const std::vector<AddFileItem> newDrops = NewDrops(drops);
    const std::vector<FerryPendingDrops::Progress> moved = DropsMoved(drops);
    std::vector<FerryDeletion> newDeletions;
    std::vector<FerryDeletion> done;
    DeletionsDifference(deletions, newDeletions, done);
    // An empty string tells Settle to remove the side file instead of writing one.
    if (beyond.empty() && newDrops.empty() && newDeletions.empty() && finished.empty() && moved.empty() &&
        done.empty() && renamed.empty())
        return std::string();
    return FerryTaskFile::Format(beyond) + FerryPendingDrops::Format(newDrops) +
           FerryPendingDeletions::Format(newDeletions) + FerryKeptQueue::FormatChanges(finished, moved, done, renamed);
}

// The jobs beyond the task file; the task file's jobs that finished, in
// its order; the names its other jobs got since.
void FerryKeptFile::JobsDifference(const std::vector<FerryTaskFile::StoredJob>& jobs,
                                   std::vector<FerryTaskFile::StoredJob>& beyond,
                                   std::vector<FerryKeptQueue::FinishedForm>& finished, std::string& renamed) const
{
    // Example: a snapshot of A, B, C at orders 0, 1, 2 and current jobs B, D give beyond D and
    // finished A then C; B adds a renamed entry only when it now has a non-empty name other than
    // the snapshot's.
    std::unordered_set<const FerryTaskFile::StoredForm*> present;
    for (const FerryTaskFile::StoredJob& job : jobs) {
        const auto held = taskFileJobs.find(job.form);
        if (held == taskFileJobs.end()) {
            beyond.push_back(job);
            continue;
        }
        present.insert(job.form.get());
        if (!job.storedAs.empty() && job.storedAs != held->second.storedAs)
            renamed += FerryTaskFile::RenamedEntry(job.form->upload, job.storedAs);
    }
    std::vector<std::pair<size_t, FerryKeptQueue::FinishedForm>> gone;
    for (const auto& [form, held] : taskFileJobs) {
        if (present.count(form.get()) == 0)
            gone.push_back({held.order, {form.get(), held.ip, held.uploadStored}});
    }
    // The map has no order, so the saved order puts finished jobs back in task-file sequence.
    std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : gone)
        finished.push_back(std::move(entry.second));
}

std::vector<AddFileItem> FerryKeptFile::NewDrops(const std::vector<AddFileItem>& drops) const
{
    std::unordered_set<uint64_t> held;
    for (const AddFileItem& drop : taskFileDrops)
        held.insert(drop.id);
    std::vector<AddFileItem> added;
    std::copy_if(drops.begin(), drops.end(), std::back_inserter(added), [&](const AddFileItem& drop) {
        // A drop with id 0 can never match the snapshot, so it is always written as new while any
        // path is still unrouted.
        return (drop.id == 0 || held.count(drop.id) == 0) && drop.routedPaths < drop.paths.size();
    });
    return added;
}

void FerryKeptFile::DeletionsDifference(const std::vector<FerryDeletion>& deletions,
                                        std::vector<FerryDeletion>& added, std::vector<FerryDeletion>& done) const
{
    std::unordered_set<uint64_t> held;
    for (const FerryDeletion& deletion : taskFileDeletions)
        held.insert(deletion.id);
    std::unordered_set<uint64_t> pending;
    for (const FerryDeletion& deletion : deletions) {
        pending.insert(deletion.id);
        // An id of 0 never matches, so such a deletion is always written as new, and one in the
        // snapshot always counts as done.
        if (deletion.id == 0 || held.count(deletion.id) == 0)
            added.push_back(deletion);
    }
    std::copy_if(taskFileDeletions.begin(), taskFileDeletions.end(), std::back_inserter(done),
                 [&](const FerryDeletion& deletion) { return deletion.id == 0 || pending.count(deletion.id) == 0; });
}

// Each drop of the task file that routing moved on, or finished, as the
// task file holds it with how far it came since.
std::vector<FerryPendingDrops::Progress> FerryKeptFile::DropsMoved(const std::vector<AddFileItem>& drops) const
{
    std::unordered_map<uint64_t, const AddFileItem*> byId;
    for (const AddFileItem& drop : drops) {
        if (drop.id != 0)
            byId[drop.id] = &drop;
    }
    std::vector<FerryPendingDrops::Progress> moved;
    for (const AddFileItem& held : taskFileDrops) {
        // A snapshot drop with id 0 cannot be found again, so it is reported as finished.
        const auto found = held.id == 0 ? byId.end() : byId.find(held.id);
        const AddFileItem* now = found == byId.end() ? nullptr : found->second;
        FerryPendingDrops::Progress progress;
        progress.drop = held;
        // A drop that is gone or fully routed reports the rest of its paths: held with 2 of 5
        // routed, that is 3.
        if (!now || now->routedPaths >= now->paths.size()) {
            progress.routedPaths = held.paths.size() - held.routedPaths;
        } else if (now->routedPaths >= held.routedPaths &&
                   (now->routedPaths != held.routedPaths || now->routedUpTo != held.routedUpTo ||
                    now->routedUpToBytes != held.routedUpToBytes)) {
            // Only forward progress is written: held at 2 and now at 3 gives 1 with the new
            // position; a lower count or an unchanged drop is skipped.
            progress.routedPaths = now->routedPaths - held.routedPaths;
            progress.routedUpTo = now->routedUpTo;
            progress.routedUpToBytes = now->routedUpToBytes;
        } else {
            continue;
        }
        moved.push_back(std::move(progress));
    }
    return moved;
}

// A kept file that is gone already (the user moved it) is settled too.
bool FerryKeptFile::Remove() const
{
    // True whenever the file is absent afterwards, whether removed now or missing already.
    return std::remove(path.fn_str()) == 0 || errno == ENOENT;
}
