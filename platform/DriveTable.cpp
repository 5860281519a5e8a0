/*
 * Keeps a table of drive letters bound to remote paths of the form \\server\share and stores it in
 * a TAB-separated file. The constructor loads the file. AddConnection and CancelConnection change
 * one letter, save the whole table, and put the letter back as it was when saving fails.
 * Connections without a letter live only in memory. When the file could not be read at start-up,
 * Save writes nothing and reports success, so the table lasts for this run only.
 */
#include "platform/DriveTable.h"

#include "platform/AtomicFile.h"
#include "platform/FileReadProblem.h"
#include "platform/UserPaths.h"

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

namespace {

// Forbids the characters that would break the saved file: TAB separates the fields and the control
// characters include the line ends, so a remote path written by Save always reads back in Load.
bool IsPathPart(const wxString& part)
{
    if (part.empty())
        return false;
    for (wxUniChar c : part) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == ':' || c == '\t')
            return false;
    }
    return true;
}

} // namespace

DriveTable::DriveTable(const wxString& file) : file(file)
{
    Load();
}

// "d:" and "D:" both give 'D'. Anything other than one letter and a colon gives 0, which callers
// treat as no drive.
char DriveTable::DriveLetter(const wxString& localName)
{
    if (localName.length() != 2 || localName[1] != ':')
        return 0;
    const wxUniChar c = localName[0];
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c) : 0;
}

bool DriveTable::IsRemotePath(const wxString& remoteName)
{
    if (!remoteName.StartsWith("\\\\"))
        return false;
    // "\\srv\share" gives the parts "srv" and "share"; a doubled or trailing backslash yields an
    // empty part, and the path is refused.
    const wxArrayString parts = wxSplit(remoteName.Mid(2), '\\', '\0');
    for (const wxString& part : parts) {
        if (!IsPathPart(part))
            return false;
    }
    return !parts.empty();
}

unsigned DriveTable::AddConnection(const wxString& localName, const wxString& remoteName, const wxString&,
                                   const wxString&, unsigned flags)
{
    // flags must be exactly one of the two values. UpdateProfile marks the entry persistent and
    // UpdateRecent marks it temporary; both kinds are saved.
    if (flags != UpdateProfile && flags != UpdateRecent)
        return InvalidParameter;
    if (!IsRemotePath(remoteName))
        return BadNetName;
    if (localName.empty()) {
        letterless.insert(remoteName);
        return NoError;
    }
    const char letter = DriveLetter(localName);
    if (!letter)
        return BadDevice;
    if (letters.count(letter))
        return AlreadyAssigned;
    letters[letter] = Entry{remoteName, flags == UpdateProfile};
    if (!Save()) {
        letters.erase(letter);
        return CannotOpenProfile;
    }
    return NoError;
}

unsigned DriveTable::CancelConnection(const wxString& name, unsigned, bool)
{
    const char letter = DriveLetter(name);
    if (!letter)
        return letterless.erase(name) ? NoError : NotConnected;
    const auto entry = letters.find(letter);
    if (entry == letters.end())
        return NotConnected;
    const Entry old = entry->second;
    letters.erase(entry);
    if (!Save()) {
        letters[letter] = old;
        return CannotOpenProfile;
    }
    return NoError;
}

unsigned DriveTable::GetConnection(const wxString& localName, wxString& remoteName, size_t capacity)
{
    const char letter = DriveLetter(localName);
    if (!letter)
        return BadDevice;
    const auto entry = letters.find(letter);
    if (entry == letters.end())
        return NotConnected;
    // On MoreData, remoteName is left untouched.
    if (entry->second.remote.length() > capacity)
        return MoreData;
    remoteName = entry->second.remote;
    return NoError;
}

unsigned DriveTable::GetLastError(unsigned& code, wxString& text, wxString& provider)
{
    code = 0;
    text.clear();
    provider.clear();
    return NoError;
}

unsigned DriveTable::GetDriveType(const wxString& rootPath)
{
    // "D:\" is cut at its first backslash to "D:". A letter in the table is remote, and any other
    // letter has no root folder.
    const char letter = DriveLetter(rootPath.BeforeFirst('\\'));
    if (!letter)
        return DriveUnknown;
    return letters.count(letter) ? DriveRemote : DriveNoRootDir;
}

// One line per letter: the drive name, the remote path and 1 for a
// persistent or 0 for a temporary connection, separated by TABs. Lines that
// do not read as such are left out.
void DriveTable::Load()
{
    readProblem = FileReadProblem(file, UserPaths::SettingsFileLimit);
    wxString text;
    wxFFile in;
    if (!readProblem.empty() || !wxFileExists(file) || !in.Open(file, "r") || !in.ReadAll(&text, wxConvUTF8))
        return;
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        const wxArrayString fields = wxSplit(lines.GetNextToken(), '\t', '\0');
        const char letter = fields.size() == 3 ? DriveLetter(fields[0]) : 0;
        if (letter && IsRemotePath(fields[1]) && (fields[2] == "0" || fields[2] == "1"))
            letters[letter] = Entry{fields[1], fields[2] == "1"};
    }
}

// A file that could not be read is left as it is: the table then holds
// this run's letters only, as the user was told at the start.
bool DriveTable::Save() const
{
    if (!readProblem.empty())
        return true;
    wxString text;
    for (const auto& [letter, entry] : letters)
        text += wxString::Format("%c:\t%s\t%d\n", letter, entry.remote, entry.persistent ? 1 : 0);
    return WriteFileAtomically(std::string(file.fn_str()), text.utf8_string(), 0600);
}
