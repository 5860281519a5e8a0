#pragma once

#include "uploader/FerryDeletion.h"
#include "uploader/IniGroups.h"

#include <string>
#include <vector>

// Deletions of removed jobs' hidden uploads that a server has not yet done,
// kept in the task file beside the jobs: one group "[Delete-N]" (N from 0
// without gaps) with the login (Account, Password in its stored Base64 form,
// IP, MAC, Port) and Path, the hidden name's remote path. A reader that
// knows only the jobs' groups passes them by.
namespace FerryPendingDeletions {

// The groups are "[<group>N]"; the kept file also names deletions done
// with groups of another name.
std::string Format(const std::vector<FerryDeletion>& deletions, const std::string& group = "Delete-");
// The deletions named without their passwords (FerryLogin::NamingEntries):
// how the kept file names the task file's deletions done. A password tells
// no deletion from another, and one that is done logs in no more.
std::string FormatNamed(const std::vector<FerryDeletion>& deletions, const std::string& group);
// Only a path that ends in a hidden upload name this program makes is
// read, whatever the file says: no other file is ever deleted.
std::vector<FerryDeletion> Read(const IniGroups& file, const std::string& group = "Delete-");
// A missing or unreadable file gives none.
std::vector<FerryDeletion> Load(const wxString& path);

// The deletion's path for a job's upload name in its destination's folder;
// empty when the name is no upload name.
wxString PathOf(const wxString& folder, const wxString& upload);
// True for a path that PathOf could have made and that stays within the
// login's folders on any server: no step from the root, no "..", no
// backslash.
bool IsDeletablePath(const wxString& path);

} // namespace FerryPendingDeletions
