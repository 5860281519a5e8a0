#include "uploader/FerryKeptQueue.h"

#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryTaskFile.h"

#include <wx/filefn.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

namespace FerryKeptQueue {

namespace {

const std::string FinishedGroup = "Finished-";
const std::string DeletedGroup = "Deleted-";

constexpr size_t Unanswered = std::numeric_limits<size_t>::max();

// For each kept item, the held item that answers for it, or Unanswered.
// The held items are indexed by a key that any two items the same share, so
// that a queue of tens of thousands of jobs in both files is matched at once
// rather than each against each.
template <typename Kept, typename Held, typename Same, typename KeptKey, typename HeldKey>
std::vector<size_t> Answers(const std::vector<Kept>& kept, const std::vector<Held>& held, Same same, KeptKey keyOf,
                            HeldKey heldKeyOf)
{
    std::unordered_map<std::string, std::vector<size_t>> heldByKey;
    for (size_t at = 0; at < held.size(); ++at)
        heldByKey[heldKeyOf(held[at])].push_back(at);
    std::vector<bool> answered(held.size(), false);
    std::vector<size_t> answers;
    answers.reserve(kept.size());
    for (const Kept& item : kept) {
        const auto bucket = heldByKey.find(keyOf(item));
        const std::vector<size_t> none;
        const std::vector<size_t>& candidates = bucket == heldByKey.end() ? none : bucket->second;
        const auto answer = std::find_if(candidates.begin(), candidates.end(),
                                         [&](size_t at) { return !answered[at] && same(item, held[at]); });
        if (answer != candidates.end())
            answered[*answer] = true;
        answers.push_back(answer == candidates.end() ? Unanswered : *answer);
    }
    return answers;
}

// The kept items that no held item answers for, and (in `answeredOut`) the
// others.
template <typename Item, typename Held, typename Same, typename Key, typename HeldKey>
std::vector<Item> Missing(const std::vector<Item>& kept, const std::vector<Held>& held, Same same, Key keyOf,
                          HeldKey heldKeyOf, std::vector<Item>* answeredOut = nullptr)
{
    const std::vector<size_t> answers = Answers(kept, held, same, keyOf, heldKeyOf);
    std::vector<Item> missing;
    for (size_t at = 0; at < kept.size(); ++at) {
        if (answers[at] == Unanswered)
            missing.push_back(kept[at]);
        else if (answeredOut)
            answeredOut->push_back(kept[at]);
    }
    return missing;
}

std::string JobKey(const FerryTask& job)
{
    return job.LocalPath() + '\0' + job.destination.utf8_string();
}

std::string RecordKey(const FinishedRecord& record)
{
    return JobKey(record.job);
}

std::string DropKey(const AddFileItem& drop)
{
    return drop.paths.empty() ? std::string() : drop.paths[0].utf8_string();
}

std::string ProgressKey(const FerryPendingDrops::Progress& moved)
{
    return DropKey(moved.drop);
}

std::string DeletionKey(const FerryDeletion& deletion)
{
    return deletion.path.utf8_string();
}

bool SameLogin(const FerryLogin& a, const FerryLogin& b)
{
    return a.account == b.account && a.ip == b.ip && a.mac == b.mac && a.port == b.port;
}

// A record written before records held "IP" names the address only
// through its upload name: that name is made at random for one job and
// held by no other, so the job that holds it is the one, wherever its
// device is now. Such a record without an upload name (the program wrote
// none) tells no address, and names only a job whose address is empty:
// it could as well be the record of a look-alike job at another address,
// and a job left unsent is worse than one sent twice.
bool RecordNamesAddress(const FinishedRecord& record, const FerryTask& job)
{
    return record.job.ip == job.ip || (!record.namesAddress && !record.job.upload.empty());
}

// A drop as the task file holds it, its own progress there included.
bool SameStoredDrop(const AddFileItem& drop, const FerryPendingDrops::Progress& moved)
{
    return SameDrop(drop, moved.drop) && drop.routedUpTo == moved.drop.routedUpTo &&
           drop.routedUpToBytes == moved.drop.routedUpToBytes;
}

// A job that finished stands in the task file still; its form, which no
// job of the queue holds, says so.
size_t TakeUpJobs(const TaskFileChanges& changes, const std::vector<FerryTask>& stored, FerryJobQueue& queue,
                  FerryKeptFile::TaskFileItems& onDisk)
{
    std::vector<FerryTask> finished;
    std::vector<FerryTask> jobs = ApplyToJobs(changes, stored, finished);
    const size_t loaded = jobs.size();
    std::vector<bool> uploadStored;
    uploadStored.reserve(loaded);
    for (const FerryTask& job : jobs)
        uploadStored.push_back(!job.upload.empty());
    queue.AddStoredJobs(std::move(jobs));
    onDisk.jobs = queue.StoredJobs();
    // The queue holds them last, in their order; each of them the task file
    // holds without an upload name got one now, which a record of it must
    // not name.
    const size_t first = onDisk.jobs.size() - loaded;
    for (size_t at = 0; at < loaded; ++at) {
        if (!uploadStored[at])
            onDisk.uploadsGiven.insert(onDisk.jobs[first + at].form.get());
    }
    for (FerryTaskFile::StoredJob& job : FerryTaskFile::StoredJobs(finished))
        onDisk.jobs.push_back(std::move(job));
    return loaded;
}

void TakeUpDeletions(const TaskFileChanges& changes, const std::vector<FerryDeletion>& stored, FerryJobQueue& queue,
                     FerryKeptFile::TaskFileItems& onDisk)
{
    std::vector<FerryDeletion> done;
    queue.AddDeletions(ApplyToDeletions(changes, stored, done));
    onDisk.deletions = queue.PendingDeletions();
    onDisk.deletions.insert(onDisk.deletions.end(), done.begin(), done.end());
}

// Each drop stands in the task file as it was written; the drop list's
// drop for it goes on from where routing came.
void TakeUpDrops(const TaskFileChanges& changes, const std::vector<AddFileItem>& stored, AddFileList& drops,
                 FerryKeptFile::TaskFileItems& onDisk)
{
    const std::vector<std::optional<AddFileItem>> left = ApplyToDrops(changes, stored);
    for (size_t at = 0; at < stored.size(); ++at) {
        AddFileItem onFile = stored[at];
        onFile.id = left[at] ? drops.Append(*left[at]) : 0;
        onDisk.drops.push_back(std::move(onFile));
    }
}

// What the task file holds already is not taken again: a run that ended
// before the kept file went left its jobs in both.
size_t TakeBack(const Contents& beyond, FerryJobQueue& queue, AddFileList& drops)
{
    const Contents held{queue.UnfinishedJobs(), drops.Pending(), queue.PendingDeletions()};
    Contents added = NotHeld(beyond, held);
    const size_t loaded = added.jobs.size();
    queue.AddStoredJobs(std::move(added.jobs));
    for (AddFileItem& drop : added.drops)
        drops.Append(std::move(drop));
    queue.AddDeletions(std::move(added.deletions));
    return loaded;
}

Contents Read(const IniGroups& file)
{
    return {FerryTaskFile::Read(file), FerryPendingDrops::Read(file), FerryPendingDeletions::Read(file)};
}

} // namespace

TakenUp TakeUp(const wxString& taskFile, const wxString& keptFile, FerryJobQueue& queue, AddFileList& drops)
{
    TakenUp up;
    up.keptRead = wxFileExists(keptFile);
    const Kept kept = up.keptRead ? LoadKept(keptFile) : Kept();
    const Contents stored = Load(taskFile);
    FerryKeptFile::TaskFileItems onDisk;
    up.jobs = TakeUpJobs(kept.changes, stored.jobs, queue, onDisk);
    TakeUpDeletions(kept.changes, stored.deletions, queue, onDisk);
    TakeUpDrops(kept.changes, stored.drops, drops, onDisk);
    up.kept = std::make_unique<FerryKeptFile>(keptFile, std::move(onDisk));
    if (up.keptRead)
        up.jobs += TakeBack(kept.beyond, queue, drops);
    return up;
}

// One read of the file for all it holds.
Contents Load(const wxString& path)
{
    return Read(IniGroups::ParseFile(std::string(path.fn_str())));
}

Kept LoadKept(const wxString& path)
{
    const IniGroups file = IniGroups::ParseFile(std::string(path.fn_str()));
    Kept kept;
    kept.beyond = Read(file);
    for (const IniGroups::Entries* record : file.Numbered(FinishedGroup))
        kept.changes.finishedJobs.push_back({FerryTaskFile::ReadNamed(*record), record->count("ip") > 0});
    kept.changes.routedDrops = FerryPendingDrops::ReadProgress(file);
    kept.changes.doneDeletions = FerryPendingDeletions::Read(file, DeletedGroup);
    if (const IniGroups::Entries* renamed = file.Find("Renamed"))
        kept.changes.renamed = *renamed;
    return kept;
}

std::string FormatChanges(const std::vector<FinishedForm>& finished,
                          const std::vector<FerryPendingDrops::Progress>& routed,
                          const std::vector<FerryDeletion>& done, const std::string& renamedLines)
{
    std::string text;
    for (size_t i = 0; i < finished.size(); ++i)
        text += FerryTaskFile::FormatNamed(FinishedGroup + std::to_string(i), *finished[i].form, finished[i].ip,
                                           finished[i].uploadStored);
    text += FerryPendingDrops::FormatProgress(routed);
    text += FerryPendingDeletions::FormatNamed(done, DeletedGroup);
    if (!renamedLines.empty())
        text += "[Renamed]\n" + renamedLines;
    return text;
}

std::vector<FerryTask> ApplyToJobs(const TaskFileChanges& changes, std::vector<FerryTask> jobs,
                                   std::vector<FerryTask>& finished)
{
    const auto named = [](const FerryTask& job, const FinishedRecord& record) { return RecordNamesJob(record, job); };
    std::vector<FerryTask> left = Missing(jobs, changes.finishedJobs, named, JobKey, RecordKey, &finished);
    FerryTaskFile::ApplyRenamed(changes.renamed, left);
    return left;
}

std::vector<std::optional<AddFileItem>> ApplyToDrops(const TaskFileChanges& changes,
                                                     const std::vector<AddFileItem>& drops)
{
    const std::vector<size_t> answers = Answers(drops, changes.routedDrops, SameStoredDrop, DropKey, ProgressKey);
    std::vector<std::optional<AddFileItem>> left;
    left.reserve(drops.size());
    for (size_t at = 0; at < drops.size(); ++at) {
        AddFileItem drop = drops[at];
        if (answers[at] != Unanswered) {
            const FerryPendingDrops::Progress& moved = changes.routedDrops[answers[at]];
            drop.routedPaths = moved.routedPaths;
            drop.routedUpTo = moved.routedUpTo;
            drop.routedUpToBytes = moved.routedUpToBytes;
        }
        if (drop.routedPaths < drop.paths.size())
            left.emplace_back(std::move(drop));
        else
            left.emplace_back(std::nullopt);
    }
    return left;
}

std::vector<FerryDeletion> ApplyToDeletions(const TaskFileChanges& changes, std::vector<FerryDeletion> deletions,
                                            std::vector<FerryDeletion>& done)
{
    const auto named = [](const FerryDeletion& deletion, const FerryDeletion& record) {
        return RecordNamesDeletion(record, deletion);
    };
    return Missing(deletions, changes.doneDeletions, named, DeletionKey, DeletionKey, &done);
}

bool SameJob(const FerryTask& kept, const FerryTask& held)
{
    return (kept.upload.empty() || kept.upload == held.upload) && kept.LocalPath() == held.LocalPath()
           && kept.destination == held.destination;
}

bool RecordNamesJob(const FinishedRecord& record, const FerryTask& job)
{
    const FerryTask& named = record.job;
    return named.upload == job.upload && named.LocalPath() == job.LocalPath() && named.destination == job.destination
           && named.account == job.account && named.mac == job.mac && named.port == job.port
           && RecordNamesAddress(record, job);
}

bool RecordNamesDeletion(const FerryDeletion& record, const FerryDeletion& deletion)
{
    return record.path == deletion.path && SameLogin(record.login, deletion.login);
}

bool SameDrop(const AddFileItem& kept, const AddFileItem& held)
{
    return kept.paths == held.paths && kept.share == held.share && kept.dirChosen == held.dirChosen
           && SameLogin(kept.login, held.login);
}

bool SameDeletion(const FerryDeletion& kept, const FerryDeletion& held)
{
    return kept.path == held.path && kept.SameLogin(held);
}

Contents NotHeld(const Contents& kept, const Contents& held)
{
    return {Missing(kept.jobs, held.jobs, SameJob, JobKey, JobKey),
            Missing(kept.drops, held.drops, SameDrop, DropKey, DropKey),
            Missing(kept.deletions, held.deletions, SameDeletion, DeletionKey, DeletionKey)};
}

} // namespace FerryKeptQueue
