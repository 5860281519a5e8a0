#include "uploader/FerryKeptQueue.h"

#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"

namespace FerryKeptQueue {

namespace {

template <typename Item, typename Same>
std::vector<Item> Missing(const std::vector<Item>& kept, const std::vector<Item>& held, Same same)
{
    std::vector<bool> answered(held.size(), false);
    std::vector<Item> missing;
    for (const Item& item : kept) {
        size_t at = 0;
        while (at < held.size() && (answered[at] || !same(item, held[at])))
            ++at;
        if (at < held.size())
            answered[at] = true;
        else
            missing.push_back(item);
    }
    return missing;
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
    return {Missing(kept.jobs, held.jobs, SameJob), Missing(kept.drops, held.drops, SameDrop),
            Missing(kept.deletions, held.deletions, SameDeletion)};
}

} // namespace FerryKeptQueue
