#pragma once

#include "uploader/AddFileItem.h"
#include "uploader/FerryDeletion.h"
#include "uploader/FerryTaskFile.h"

#include <wx/string.h>

#include <memory>
#include <unordered_set>
#include <vector>

// A kept file (see FerryKeptQueue) whose jobs the queue has taken back. It
// goes at the first write of the queue that reaches the task file, whichever
// write that is. Until then each write that cannot reach the task file puts
// into the kept file what the queue holds beyond the task file on disk: a
// kill loses no kept job, and a kept job finished or removed meanwhile is
// not taken back again by the next start, which reads both files. Once the
// queue holds nothing beyond the task file, the kept file goes, which needs
// no room on the disk.
class FerryKeptFile {
public:
    // What the task file holds, as the queue took it in: its jobs (known by
    // their stored forms, which each job keeps for good), drops and
    // pending deletions.
    FerryKeptFile(const wxString& path, const std::vector<FerryTaskFile::StoredJob>& taskFileJobs,
                  std::vector<AddFileItem> taskFileDrops, std::vector<FerryDeletion> taskFileDeletions);

    // After a write of the queue (these jobs, drops and deletions) to the
    // task file. True once the kept file is gone.
    bool Settle(bool taskFileWritten, const std::vector<FerryTaskFile::StoredJob>& jobs,
                const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions);
    // A finished upload's name goes to the kept file too: the job may be on
    // disk there alone.
    bool AppendStoredAs(const wxString& upload, const wxString& storedAs) const;

private:
    bool Remove() const;

    const wxString path;
    // Held here, so that no later job's form takes the place of one that
    // went.
    std::unordered_set<std::shared_ptr<const FerryTaskFile::StoredForm>> taskFileJobs;
    const std::vector<AddFileItem> taskFileDrops;
    const std::vector<FerryDeletion> taskFileDeletions;
};
