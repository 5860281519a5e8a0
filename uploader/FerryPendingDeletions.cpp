#include "uploader/FerryPendingDeletions.h"

#include "uploader/FerryRemoteName.h"
#include "uploader/StoredText.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace FerryPendingDeletions {

namespace {

template <typename LoginEntries>
std::string Groups(const std::vector<FerryDeletion>& deletions, const std::string& group, LoginEntries loginEntries)
{
    std::string text;
    for (size_t i = 0; i < deletions.size(); ++i) {
        const FerryDeletion& deletion = deletions[i];
        text += "[" + group + std::to_string(i) + "]\n";
        text += loginEntries(deletion.login);
        text += StoredEntry("Path", deletion.path);
    }
    return text;
}

} // namespace

std::string Format(const std::vector<FerryDeletion>& deletions, const std::string& group)
{
    return Groups(deletions, group, [](const FerryLogin& login) { return login.StoredEntries(); });
}

std::string FormatNamed(const std::vector<FerryDeletion>& deletions, const std::string& group)
{
    return Groups(deletions, group, [](const FerryLogin& login) { return login.NamingEntries(); });
}

std::vector<FerryDeletion> Read(const IniGroups& file, const std::string& group)
{
    std::vector<FerryDeletion> deletions;
    for (const IniGroups::Entries* entries : file.Numbered(group)) {
        FerryDeletion deletion;
        deletion.login = FerryLogin::FromStoredEntries(*entries);
        const auto path = entries->find("path");
        deletion.path = path == entries->end() ? wxString() : StoredText(path->second);
        if (IsDeletablePath(deletion.path))
            deletions.push_back(std::move(deletion));
    }
    return deletions;
}

std::vector<FerryDeletion> Load(const wxString& path)
{
    return Read(IniGroups::ParseFile(std::string(path.fn_str())));
}

wxString PathOf(const wxString& folder, const wxString& upload)
{
    if (!FerryRemoteName::IsUploadName(upload))
        return wxString();
    return folder.empty() ? upload : folder + "/" + upload;
}

// The folder part may name any folder of the login, but no step of it may
// leave one ("..", a path from the root) or end the command. A leading "/"
// leaves an empty folder part, which names no step at all and so must be
// refused as such. Servers on some systems take a backslash as a separator
// too, so the steps between backslashes are held to the same rule; a
// backslash inside a name (a local file may have one) is kept.
bool IsDeletablePath(const wxString& path)
{
    const int slash = path.Find('/', true);
    if (!FerryRemoteName::IsUploadName(path.Mid(slash + 1)))
        return false;
    wxString steps = path;
    steps.Replace("\\", "/");
    const wxArrayString parts = wxSplit(steps, '/', '\0');
    return std::all_of(parts.begin(), parts.end(), FerryRemoteName::IsPlainName);
}

} // namespace FerryPendingDeletions
