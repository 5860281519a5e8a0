#pragma once

#include "uploader/AddFileItem.h"
#include "uploader/FerryDeletion.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/IniGroups.h"

#include <wx/string.h>

#include <string>
#include <vector>

// Drops that an exit cut short, kept in the task file beside the jobs so
// that every dropped file is uploaded in the end: one group "[Drop-N]" per
// drop (N from 0 without gaps) with its login, share list, chosen share,
// the names not yet routed ("Path-0", "Path-1", ...) and, for a folder
// that was half routed, the last file routed: its path's bytes on disk,
// percent-encoded ("RoutedUpToBytes"), and their readable form
// ("RoutedUpTo", all that older versions wrote). Every value reads back as
// it was written. A reader that knows only the jobs' groups passes them by.
namespace FerryPendingDrops {

// How far routing came in a drop since it was written to the task file:
// `drop` is the drop as the task file holds it; of its names, the first
// `routedPaths` are routed (all of them: the drop is done), and of the next
// one the files up to routedUpTo (routedUpToBytes), as in AddFileItem.
struct Progress {
    AddFileItem drop;
    size_t routedPaths = 0;
    wxString routedUpTo;
    std::string routedUpToBytes;
};

// The groups of what is left of these drops.
std::string Format(const std::vector<AddFileItem>& drops);
// The kept file's groups "[Routed-N]": each drop's keys as the task file
// holds them, with RoutedNames, RoutedUpToNow and RoutedUpToBytesNow.
std::string FormatProgress(const std::vector<Progress>& progress);
// Only a progress within the drop's names is read.
std::vector<Progress> ReadProgress(const IniGroups& file);
// The drops a task file holds, in order, each to be routed from its start
// but for a half-routed folder's files up to RoutedUpTo.
std::vector<AddFileItem> Read(const IniGroups& file);

// The jobs, the drops and the pending deletions of removed jobs' uploads,
// replacing the file atomically. False when it could not be written; the
// old file then stands.
bool Save(const wxString& path, const std::vector<FerryTaskFile::StoredJob>& jobs,
          const std::vector<AddFileItem>& drops, const std::vector<FerryDeletion>& deletions);
// A missing or unreadable file gives none.
std::vector<AddFileItem> Load(const wxString& path);

} // namespace FerryPendingDrops
