#include "uploader/FerryKeptQueue.h"

#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace FerryKeptQueue {

namespace {

// The held items are indexed by a key that any two items the same share, so
// that a queue of tens of thousands of jobs in both files is matched at once
// rather than each against each.
template <typename Item, typename Same, typename Key>
std::vector<Item> Missing(const std::vector<Item>& kept, const std::vector<Item>& held, Same same, Key keyOf)
{
    std::unordered_map<std::string, std::vector<size_t>> heldByKey;
    for (size_t at = 0; at < held.size(); ++at)
        heldByKey[keyOf(held[at])].push_back(at);
    std::vector<bool> answered(held.size(), false);
    std::vector<Item> missing;
    for (const Item& item : kept) {
        const auto bucket = heldByKey.find(keyOf(item));
        const std::vector<size_t> none;
        const std::vector<size_t>& candidates = bucket == heldByKey.end() ? none : bucket->second;
        const auto answer = std::find_if(candidates.begin(), candidates.end(),
                                         [&](size_t at) { return !answered[at] && same(item, held[at]); });
        if (answer != candidates.end())
            answered[*answer] = true;
        else
            missing.push_back(item);
    }
    return missing;
}

std::string JobKey(const FerryTask& job)
{
    return job.LocalPath() + '\0' + job.destination.utf8_string();
}

std::string DropKey(const AddFileItem& drop)
{
    return drop.paths.empty() ? std::string() : drop.paths[0].utf8_string();
}

std::string DeletionKey(const FerryDeletion& deletion)
{
    return deletion.path.utf8_string();
}

bool SameLogin(const FerryLogin& a, const FerryLogin& b)
{
    return a.account == b.account && a.ip == b.ip && a.mac == b.mac && a.port == b.port;
}

} // namespace

Contents Load(const wxString& path)
{
    return {FerryTaskFile::Load(path), FerryPendingDrops::Load(path), FerryPendingDeletions::Load(path)};
}

bool SameJob(const FerryTask& kept, const FerryTask& held)
{
    return (kept.upload.empty() || kept.upload == held.upload) && kept.LocalPath() == held.LocalPath()
           && kept.destination == held.destination;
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
    return {Missing(kept.jobs, held.jobs, SameJob, JobKey), Missing(kept.drops, held.drops, SameDrop, DropKey),
            Missing(kept.deletions, held.deletions, SameDeletion, DeletionKey)};
}

} // namespace FerryKeptQueue
