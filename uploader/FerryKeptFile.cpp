#include "uploader/FerryKeptFile.h"

#include "uploader/FerryKeptQueue.h"
#include "uploader/FerryPendingDrops.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdio>

FerryKeptFile::FerryKeptFile(const wxString& keptPath, const std::vector<FerryTaskFile::StoredJob>& jobs,
                             std::vector<AddFileItem> drops, std::vector<FerryDeletion> deletions)
    : path(keptPath), taskFileDrops(std::move(drops)), taskFileDeletions(std::move(deletions))
{
    for (const FerryTaskFile::StoredJob& job : jobs)
        taskFileJobs.insert(job.form);
}

// A drop of the task file that routing has moved on still counts as the
// task file's: the next start routes it again from there.
bool FerryKeptFile::Settle(bool taskFileWritten, const std::vector<FerryTaskFile::StoredJob>& jobs,
                           const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions)
{
    if (taskFileWritten)
        return Remove();
    std::vector<FerryTaskFile::StoredJob> beyond;
    for (const FerryTaskFile::StoredJob& job : jobs) {
        if (taskFileJobs.count(job.form) == 0)
            beyond.push_back(job);
    }
    const FerryKeptQueue::Contents rest =
        FerryKeptQueue::NotHeld({{}, drops, deletions}, {{}, taskFileDrops, taskFileDeletions});
    if (beyond.empty() && rest.drops.empty() && rest.deletions.empty())
        return Remove();
    if (!FerryPendingDrops::Save(path, beyond, rest.drops, rest.deletions))
        wxLogError("Can't write the kept file %s", path);
    return false;
}

bool FerryKeptFile::AppendStoredAs(const wxString& upload, const wxString& storedAs) const
{
    return FerryTaskFile::AppendStoredAs(path, upload, storedAs);
}

// A kept file that is gone already (the user moved it) is settled too.
bool FerryKeptFile::Remove() const
{
    return std::remove(path.fn_str()) == 0 || errno == ENOENT;
}
