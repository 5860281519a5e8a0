/*
 * Writes and reads the drops of a task file and of the kept file. "[Drop-N]" groups hold drops
 * that still have names to route. "[Routed-N]" groups hold a drop as the task file holds it, plus
 * how far routing has moved it since. AppendDrop writes a drop's shares, login, progress and only
 * its names not yet routed. ReadDrop reads any such group back by lower-case keys. Save joins the
 * jobs, drops and deletions groups into one text for a single write.
 */
#include "uploader/FerryPendingDrops.h"

#include "platform/AtomicFile.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/StoredText.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// ShareList joins the entries with ";", as every version reads them. A
// share whose name holds a ";" would come back from it as two: then each
// entry is stored on its own too, as "ShareList-N", which wins.
void AppendShareList(std::string& text, const std::vector<wxString>& shareList)
{
    // Each entry is followed by ";", so {"a","b"} is stored as "a;b;". The reader's wxTOKEN_STRTOK
    // drops empty tokens, so the trailing ";" adds no entry.
    wxString joined;
    for (const wxString& entry : shareList)
        joined += entry + ";";
    text += StoredEntry("ShareList", joined);
    const bool split = std::any_of(shareList.begin(), shareList.end(),
                                   [](const wxString& entry) { return entry.Contains(";"); });
    // For example, {"x;y","z"} is stored as ShareList=x;y;z; plus ShareList-0=x;y and
    // ShareList-1=z.
    for (size_t i = 0; split && i < shareList.size(); ++i)
        text += StoredEntry("ShareList-" + std::to_string(i), shareList[i]);
}

void AppendDrop(std::string& text, const std::string& group, const AddFileItem& drop)
{
    text += "[" + group + "]\n";
    text += std::string("DirChosen=") + (drop.dirChosen ? "1" : "0") + "\n";
    text += StoredEntry("Share", drop.share);
    text += drop.login.StoredEntries();
    AppendShareList(text, drop.shareList);
    if (!drop.routedUpTo.empty())
        text += StoredEntry("RoutedUpTo", drop.routedUpTo);
    if (!drop.routedUpToBytes.empty())
        text += StoredEntry("RoutedUpToBytes", PercentEncoded(drop.routedUpToBytes));
    // Only the unrouted names are written, renumbered from 0. With 5 paths and routedPaths 2,
    // paths[2] to paths[4] become Path-0 to Path-2.
    for (size_t i = drop.routedPaths; i < drop.paths.size(); ++i)
        text += StoredEntry("Path-" + std::to_string(i - drop.routedPaths), drop.paths[i]);
}

// The non-empty values of the keys "<prefix>N" (prefix in lower case) in the
// order of N; a gap or a repeated number in a hand-made group loses nothing.
std::vector<std::string> NumberedValues(const IniGroups::Entries& entries, const std::string& prefix)
{
    std::vector<std::pair<unsigned long, std::string>> numbered;
    for (const auto& [key, value] : entries) {
        // Empty values are skipped. So are keys without the prefix and suffixes that are empty,
        // non-digit or longer than 9 digits, which keeps stoul within range.
        if (value.empty() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = key.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbered.emplace_back(std::stoul(digits), value);
    }
    // Sorting by number then value puts Path-3 after Path-1. Two keys with the same number, such
    // as "path-1" and "path-01", both stay.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> values;
    values.reserve(numbered.size());
    for (auto& entry : numbered)
        values.push_back(std::move(entry.second));
    return values;
}

std::vector<wxString> ShareList(const IniGroups::Entries& entries)
{
    std::vector<wxString> shareList;
    for (const std::string& entry : NumberedValues(entries, "sharelist-"))
        shareList.push_back(StoredText(entry));
    const auto joined = entries.find("sharelist");
    // Numbered entries, when there are any, win over the joined one.
    if (!shareList.empty() || joined == entries.end())
        return shareList;
    wxStringTokenizer shares(StoredText(joined->second), ";", wxTOKEN_STRTOK);
    while (shares.HasMoreTokens())
        shareList.push_back(shares.GetNextToken());
    return shareList;
}

// Older versions wrote RoutedUpToBytes without escapes, so that a backslash
// in it read as the start of one ("a\b" as "ab"). Bytes that do not read
// as their stored readable form are passed over: the readable form alone
// counts then, as in files that hold only it.
std::string ProgressBytes(const std::string& stored, const wxString& readable)
{
    std::string bytes;
    // Bytes that fail to decode, or that disagree with a non-empty readable form, are dropped.
    if (!PercentDecoded(stored, bytes) || (!readable.empty() && ReadableText(bytes) != readable))
        bytes.clear();
    return bytes;
}

std::string ValueOf(const IniGroups::Entries& entries, const std::string& key)
{
    const auto found = entries.find(key);
    return found == entries.end() ? std::string() : found->second;
}

AddFileItem ReadDrop(const IniGroups::Entries& entries)
{
    const auto value = [&entries](const std::string& key) { return ValueOf(entries, key); };
    AddFileItem drop;
    drop.dirChosen = StoredNumber(value("dirchosen")) != 0;
    drop.share = StoredText(value("share"));
    drop.login = FerryLogin::FromStoredEntries(entries);
    drop.shareList = ShareList(entries);
    for (const std::string& path : NumberedValues(entries, "path-"))
        drop.paths.Add(StoredText(path));
    // The progress belongs to the first name; without it, none counts.
    if (!value("path-0").empty()) {
        drop.routedUpTo = StoredText(value("routedupto"));
        // The bytes are checked against the readable name just read beside them.
        drop.routedUpToBytes = ProgressBytes(value("routeduptobytes"), drop.routedUpTo);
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
        // A fully routed drop is not written. Numbers count only the drops written, so they run
        // from 0 without gaps.
        if (drop.routedPaths < drop.paths.size())
            AppendDrop(text, "Drop-" + std::to_string(number++), drop);
    }
    return text;
}

std::string FormatProgress(const std::vector<Progress>& progress)
{
    std::string text;
    for (size_t i = 0; i < progress.size(); ++i) {
        const Progress& moved = progress[i];
        AppendDrop(text, "Routed-" + std::to_string(i), moved.drop);
        // RoutedNames counts, among the names written just above, those routed since. The "Now"
        // entries hold the progress reached, beside the drop's own progress as the task file holds
        // it.
        text += "RoutedNames=" + std::to_string(moved.routedPaths) + "\n";
        if (!moved.routedUpTo.empty())
            text += StoredEntry("RoutedUpToNow", moved.routedUpTo);
        if (!moved.routedUpToBytes.empty())
            text += StoredEntry("RoutedUpToBytesNow", PercentEncoded(moved.routedUpToBytes));
    }
    return text;
}

std::vector<Progress> ReadProgress(const IniGroups& file)
{
    std::vector<Progress> progress;
    for (const IniGroups::Entries* entries : file.Numbered("Routed-")) {
        Progress moved;
        moved.drop = ReadDrop(*entries);
        const long routed = StoredNumber(ValueOf(*entries, "routednames"));
        // A record with no names, or with a count below 0 or above the names written, is skipped.
        // A count equal to the names means the drop was routed completely.
        if (moved.drop.paths.empty() || routed < 0 || static_cast<size_t>(routed) > moved.drop.paths.size())
            continue;
        moved.routedPaths = static_cast<size_t>(routed);
        moved.routedUpTo = StoredText(ValueOf(*entries, "routeduptonow"));
        // The current progress gets the same bytes check as the stored one.
        moved.routedUpToBytes = ProgressBytes(ValueOf(*entries, "routeduptobytesnow"), moved.routedUpTo);
        progress.push_back(std::move(moved));
    }
    return progress;
}

std::vector<AddFileItem> Read(const IniGroups& file)
{
    std::vector<AddFileItem> drops;
    for (const IniGroups::Entries* entries : file.Numbered("Drop-")) {
        AddFileItem drop = ReadDrop(*entries);
        // A group with no readable names is no drop.
        if (!drop.paths.empty())
            drops.push_back(std::move(drop));
    }
    return drops;
}

bool Save(const wxString& path, const std::vector<FerryTaskFile::StoredJob>& jobs,
          const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions)
{
    // The three kinds of groups go into one text. The result is that of the single write.
    return WriteFileAtomically(std::string(path.fn_str()),
                               FerryTaskFile::Format(jobs) + Format(drops) + FerryPendingDeletions::Format(deletions));
}

std::vector<AddFileItem> Load(const wxString& path)
{
    return Read(IniGroups::ParseFile(std::string(path.fn_str())));
}

} // namespace FerryPendingDrops
