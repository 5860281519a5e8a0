#pragma once

#include "uploader/AddFileItem.h"
#include "uploader/FerryDeletion.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTask.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/IniGroups.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class AddFileList;
class FerryJobQueue;
class FerryKeptFile;

// The queue a run kept beside the task file (FerryTask.kept.conf, in the
// task file's format), and its way back into the queue. A run keeps there
// the whole queue while it cannot read the task file, and how the queue
// differs from the task file while it can read but not write it: jobs,
// drops and deletions beyond the task file, and what became of the task
// file's own (see TaskFileChanges). The way back can be taken again and
// again: what the queue already holds is not taken twice, and a change
// whose item the task file no longer holds changes nothing, so a run that
// ended between the task file's write and the kept file's removal doubles
// nothing.
namespace FerryKeptQueue {

struct Contents {
    std::vector<FerryTask> jobs;
    std::vector<AddFileItem> drops;
    std::vector<FerryDeletion> deletions;
};

// A job of the task file that finished or was removed, as the task file
// holds it: its stored form, its address there, and whether the task file
// holds its upload name (a job stored without one got it when the queue
// took it in; see FerryKeptFile::TaskFileItems).
struct FinishedForm {
    const FerryTaskFile::StoredForm* form = nullptr;
    wxString ip;
    bool uploadStored = true;
};

// A "[Finished-N]" record as read: the job it names, and whether it names
// the job's address, which records written before they held "IP" did not.
struct FinishedRecord {
    FerryTask job;
    bool namesAddress = true;
};

// What became of what the task file holds: its jobs that finished or were
// removed ("[Finished-N]", the job's stored form without its password, and
// its address), its drops that routing moved on ("[Routed-N]"), its
// deletions done ("[Deleted-N]", without their passwords), and the names
// its jobs got ("[Renamed]", as the task file appends them).
struct TaskFileChanges {
    std::vector<FinishedRecord> finishedJobs;
    std::vector<FerryPendingDrops::Progress> routedDrops;
    std::vector<FerryDeletion> doneDeletions;
    IniGroups::Entries renamed;
};

struct Kept {
    Contents beyond;
    TaskFileChanges changes;
};

// The jobs, drops and pending deletions a file holds; none when it is
// missing or cannot be read.
Contents Load(const wxString& path);
// A kept file's queue beyond the task file and its changes to it.
Kept LoadKept(const wxString& path);

// The groups of changes to the task file: its jobs finished (as it holds
// them), its drops moved on, its deletions done, and the "[Renamed]" lines
// of its jobs (FerryTaskFile::RenamedEntry).
std::string FormatChanges(const std::vector<FinishedForm>& finished,
                          const std::vector<FerryPendingDrops::Progress>& routed,
                          const std::vector<FerryDeletion>& done, const std::string& renamedLines);

// The task file's jobs that the changes leave; those they finish go to
// `finished`. The names the changes hold are given to the jobs left.
std::vector<FerryTask> ApplyToJobs(const TaskFileChanges& changes, std::vector<FerryTask> jobs,
                                   std::vector<FerryTask>& finished);
// The task file's drops as the changes leave them, one for each drop: none
// for a drop routed completely.
std::vector<std::optional<AddFileItem>> ApplyToDrops(const TaskFileChanges& changes,
                                                     const std::vector<AddFileItem>& drops);
// The task file's deletions that the changes leave; those done go to
// `done`.
std::vector<FerryDeletion> ApplyToDeletions(const TaskFileChanges& changes, std::vector<FerryDeletion> deletions,
                                            std::vector<FerryDeletion>& done);

// The task file taken into the queue and the drop list as the kept file
// beside it says it became, then what the kept file holds beyond it that
// they do not hold yet; with the kept file to keep in step from here on
// (see FerryKeptFile).
struct TakenUp {
    size_t jobs = 0;
    // The kept file was there and read: the merged queue wants a write.
    bool keptRead = false;
    std::unique_ptr<FerryKeptFile> kept;
};
TakenUp TakeUp(const wxString& taskFile, const wxString& keptFile, FerryJobQueue& queue, AddFileList& drops);

// One job twice: the same hidden upload name (each job has its own) for the
// same file and destination. A job stored without an upload name got one
// only when it was taken in, so there the file and destination alone tell.
bool SameJob(const FerryTask& kept, const FerryTask& held);
bool SameDrop(const AddFileItem& kept, const AddFileItem& held);
bool SameDeletion(const FerryDeletion& kept, const FerryDeletion& held);

// Whether a record of the kept file is about this item of the task file.
// A record names the item by every field that tells one from another but
// the password: a job by its file, destination, upload name, account,
// address, device and port, a deletion by its path and the same login
// fields. Unlike the jobs taken back above, a record without an upload
// name names only a job without one: the task file may hold look-alike
// jobs for two accounts, and a record that named the wrong one would leave
// a job unsent and send a finished one again.
bool RecordNamesJob(const FinishedRecord& record, const FerryTask& job);
bool RecordNamesDeletion(const FerryDeletion& record, const FerryDeletion& deletion);

// What of `kept` is not in `held`. Each held item answers for one kept item
// only, so a drop made twice and kept twice still counts twice.
Contents NotHeld(const Contents& kept, const Contents& held);

} // namespace FerryKeptQueue
