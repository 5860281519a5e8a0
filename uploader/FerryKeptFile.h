#pragma once

#include "uploader/AddFileItem.h"
#include "uploader/FerryDeletion.h"
#include "uploader/FerryKeptQueue.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The kept file beside a task file that can be read (see FerryKeptQueue),
// kept in step with the writes of the queue. A write that reaches the task
// file makes it what the task file holds, and the kept file goes. While the
// task file cannot be written, each write of the queue puts into the kept
// file everything by which the queue differs from the task file on disk:
// the jobs, drops and deletions beyond it, and what became of its own jobs,
// drops and deletions. So a kill loses no job, and the next start, which
// reads both files, takes back no job that finished or was removed and
// routes no file of a drop twice, however many runs could not write the
// task file. Where nothing differs the kept file goes, which needs no room
// on the disk.
class FerryKeptFile {
public:
    // What the task file on disk holds, as the queue took it in: its jobs
    // by their stored forms, which each job keeps for good (a form that no
    // job of the queue holds stands for a job that finished); its drops as
    // they stand there, each with the id of the drop list's drop that
    // stands for it (0 for one routed completely); its deletions, each with
    // the queue's id of it (0 for one done). The jobs it holds without an
    // upload name are among `uploadsGiven` by their forms: the queue gave
    // each one when it took it in, and the kept file names them as the task
    // file holds them, without it.
    struct TaskFileItems {
        std::vector<FerryTaskFile::StoredJob> jobs;
        std::vector<AddFileItem> drops;
        std::vector<FerryDeletion> deletions;
        std::unordered_set<const FerryTaskFile::StoredForm*> uploadsGiven;
    };

    FerryKeptFile(const wxString& path, TaskFileItems taskFile);

    // After a write of the queue (these jobs, drops and deletions, as the
    // queue copied them for the task file). True when the queue is on disk:
    // the task file took it, or the kept file holds how it differs from the
    // task file (or nothing differs and no kept file is left). False, with
    // errno telling why, when neither file took it.
    bool Settle(bool taskFileWritten, const std::vector<FerryTaskFile::StoredJob>& jobs,
                const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions);
    // A finished upload's name goes to the kept file too: the job may be on
    // disk there alone. Where it reached no task file, the kept file is
    // made for it, so that it is on disk before the server renames the file.
    bool AppendStoredAs(const wxString& upload, const wxString& storedAs, bool reachedTaskFile) const;

private:
    // A job of the task file: where it stands there, and its name, address
    // and upload name as the task file holds them.
    struct TaskFileJob {
        size_t order = 0;
        wxString storedAs;
        wxString ip;
        bool uploadStored = true;
    };

    void Hold(const std::vector<FerryTaskFile::StoredJob>& jobs, const std::vector<AddFileItem>& drops,
              std::vector<FerryDeletion> deletions,
              const std::unordered_set<const FerryTaskFile::StoredForm*>& uploadsGiven = {});
    // The kept file's text; empty where the queue holds what the task file
    // holds.
    std::string Difference(const std::vector<FerryTaskFile::StoredJob>& jobs, const std::vector<AddFileItem>& drops,
                           const std::vector<FerryDeletion>& deletions) const;
    void JobsDifference(const std::vector<FerryTaskFile::StoredJob>& jobs, std::vector<FerryTaskFile::StoredJob>& beyond,
                        std::vector<FerryKeptQueue::FinishedForm>& finished, std::string& renamed) const;
    std::vector<AddFileItem> NewDrops(const std::vector<AddFileItem>& drops) const;
    std::vector<FerryPendingDrops::Progress> DropsMoved(const std::vector<AddFileItem>& drops) const;
    // The deletions beyond the task file, and the task file's deletions done.
    void DeletionsDifference(const std::vector<FerryDeletion>& deletions, std::vector<FerryDeletion>& added,
                             std::vector<FerryDeletion>& done) const;
    bool Remove() const;

    const wxString path;
    // The task file's jobs, held here so that no later job's form takes the
    // place of one that went.
    std::unordered_map<std::shared_ptr<const FerryTaskFile::StoredForm>, TaskFileJob> taskFileJobs;
    std::vector<AddFileItem> taskFileDrops;
    std::vector<FerryDeletion> taskFileDeletions;
};
