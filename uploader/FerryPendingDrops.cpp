#include "uploader/FerryPendingDrops.h"

#include "platform/AtomicFile.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/StoredText.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {

void AppendDrop(std::string& text, size_t number, const AddFileItem& drop)
{
    text += "[Drop-" + std::to_string(number) + "]\n";
    text += std::string("DirChosen=") + (drop.dirChosen ? "1" : "0") + "\n";
    text += StoredEntry("Share", drop.share);
    text += drop.login.StoredEntries();
    wxString shares;
    for (const wxString& entry : drop.shareList)
        shares += entry + ";";
    text += StoredEntry("ShareList", shares);
    if (!drop.routedUpTo.empty())
        text += StoredEntry("RoutedUpTo", drop.routedUpTo);
    if (!drop.routedUpToBytes.empty())
        text += "RoutedUpToBytes=" + PercentEncoded(drop.routedUpToBytes) + "\n";
    for (size_t i = drop.routedPaths; i < drop.paths.size(); ++i)
        text += StoredEntry("Path-" + std::to_string(i - drop.routedPaths), drop.paths[i]);
}

// The non-empty "Path-N" values in the order of N; a gap or a repeated
// number in a hand-made group loses nothing.
std::vector<std::string> NumberedPaths(const IniGroups::Entries& entries)
{
    const std::string prefix = "path-";
    std::vector<std::pair<unsigned long, std::string>> numbered;
    for (const auto& [key, value] : entries) {
        if (value.empty() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = key.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbered.emplace_back(std::stoul(digits), value);
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> paths;
    paths.reserve(numbered.size());
    for (auto& entry : numbered)
        paths.push_back(std::move(entry.second));
    return paths;
}

AddFileItem ReadDrop(const IniGroups::Entries& entries)
{
    const auto value = [&entries](const std::string& key) {
        const auto found = entries.find(key);
        return found == entries.end() ? std::string() : found->second;
    };
    AddFileItem drop;
    drop.dirChosen = StoredNumber(value("dirchosen")) != 0;
    drop.share = StoredText(value("share"));
    drop.login = FerryLogin::FromStoredEntries(entries);
    wxStringTokenizer shares(StoredText(value("sharelist")), ";", wxTOKEN_STRTOK);
    while (shares.HasMoreTokens())
        drop.shareList.push_back(shares.GetNextToken());
    for (const std::string& path : NumberedPaths(entries))
        drop.paths.Add(StoredText(path));
    // The progress belongs to the first name; without it, none counts.
    if (!value("path-0").empty()) {
        drop.routedUpTo = StoredText(value("routedupto"));
        if (!PercentDecoded(value("routeduptobytes"), drop.routedUpToBytes))
            drop.routedUpToBytes.clear();
    }
    return drop;
}

} // namespace

namespace FerryPendingDrops {

std::string Format(const std::vector<AddFileItem>& drops)
{
    std::string text;
    size_t number = 0;
    for (const AddFileItem& drop : drops) {
        if (drop.routedPaths < drop.paths.size())
            AppendDrop(text, number++, drop);
    }
    return text;
}

std::vector<AddFileItem> Read(const IniGroups& file)
{
    std::vector<AddFileItem> drops;
    for (const IniGroups::Entries* entries : file.Numbered("Drop-")) {
        AddFileItem drop = ReadDrop(*entries);
        if (!drop.paths.empty())
            drops.push_back(std::move(drop));
    }
    return drops;
}

bool Save(const wxString& path, const std::vector<FerryTaskFile::StoredJob>& jobs,
          const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions)
{
    return WriteFileAtomically(std::string(path.fn_str()),
                               FerryTaskFile::Format(jobs) + Format(drops) + FerryPendingDeletions::Format(deletions));
}

std::vector<AddFileItem> Load(const wxString& path)
{
    return Read(IniGroups::ParseFile(std::string(path.fn_str())));
}

} // namespace FerryPendingDrops
