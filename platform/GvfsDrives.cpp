#include "platform/GvfsDrives.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>

#include <string>
#include <vector>

namespace {

// gio's error texts (C locale) and the result each stands for; the first
// that appears in its last error line decides. Without GVfs, GIO's own
// fallback can mount nothing ("doesn't implement mount").
struct KnownError {
    const char* text;
    unsigned result;
};
const KnownError KnownErrors[] = {
    {"implement mount", NetworkDrives::NotSupported},
    {"already mounted", NetworkDrives::NoError},
    {"Permission denied", NetworkDrives::AccessDenied},
    {"No such file or directory", NetworkDrives::BadNetName},
    {"not found", NetworkDrives::BadNetName},
    {"Connection refused", NetworkDrives::BadNetPath},
    {"No route to host", NetworkDrives::BadNetPath},
    {"Host is down", NetworkDrives::BadNetPath},
    {"timed out", NetworkDrives::BadNetPath},
    {"unreachable", NetworkDrives::BadNetPath},
    {"not supported", NetworkDrives::NotSupported},
    {"Not supported", NetworkDrives::NotSupported},
};

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

wxString PercentEncoded(const wxString& part)
{
    wxString encoded;
    for (const char byte : part.utf8_string()) {
        const unsigned char c = static_cast<unsigned char>(byte);
        encoded += IsUnreserved(c) ? wxString(wxUniChar(c)) : wxString::Format("%%%02X", c);
    }
    return encoded;
}

// gio's last error line ("gio: location: text").
std::string LastErrorLine(const std::string& output)
{
    const size_t start = output.rfind("gio: ");
    if (start == std::string::npos)
        return {};
    return output.substr(start, output.find('\n', start) - start);
}

// The text of the error line, without its "gio: location: " lead.
wxString ErrorText(const std::string& output)
{
    const wxString line = wxString::FromUTF8(LastErrorLine(output));
    return line.AfterLast(':').Strip(wxString::both);
}

} // namespace

GvfsDrives::GvfsDrives(const wxString& file) : DriveTable(file)
{
}

GvfsDrives::~GvfsDrives()
{
    StopRestore();
}

wxString GvfsDrives::ShareURI(const wxString& remoteName)
{
    wxString uri = "smb:/";
    for (const wxString& part : wxSplit(remoteName.Mid(2), '\\', '\0'))
        uri += "/" + PercentEncoded(part);
    return uri + "/";
}

unsigned GvfsDrives::ResultOf(const GioMount::Outcome& outcome)
{
    if (!outcome.started)
        return NotSupported;
    if (outcome.credentialsRefused)
        return LogonFailure;
    if (outcome.finished && outcome.status == 0)
        return NoError;
    if (!outcome.finished)
        return BadNetPath;
    const std::string line = LastErrorLine(outcome.output);
    for (const KnownError& error : KnownErrors)
        if (line.find(error.text) != std::string::npos)
            return error.result;
    return ExtendedError;
}

unsigned GvfsDrives::AddConnection(const wxString& localName, const wxString& remoteName, const wxString& user,
                                   const wxString& password, unsigned flags)
{
    if (flags != UpdateProfile && flags != UpdateRecent)
        return InvalidParameter;
    if (!IsRemotePath(remoteName))
        return BadNetName;
    if (!localName.empty() && !DriveLetter(localName))
        return BadDevice;
    const GioMount::Outcome outcome = GioMount::Mount(ShareURI(remoteName).utf8_string(), user.utf8_string(),
                                                      password.utf8_string());
    const unsigned result = ResultOf(outcome);
    lastCode = result;
    lastText = ErrorText(outcome.output);
    if (result != NoError)
        return result;
    return DriveTable::AddConnection(localName, remoteName, user, password, flags);
}

// The mount goes with the last letter (or letterless connection) on it.
unsigned GvfsDrives::CancelConnection(const wxString& name, unsigned flags, bool force)
{
    wxString remote = name;
    if (DriveLetter(name) && DriveTable::GetConnection(name, remote, remote.max_size()) != NoError)
        return NotConnected;
    const unsigned result = DriveTable::CancelConnection(name, flags, force);
    if (IsRemotePath(remote) && !IsInUse(remote))
        GioMount::Unmount(ShareURI(remote).utf8_string());
    return result;
}

bool GvfsDrives::IsInUse(const wxString& remoteName) const
{
    for (const auto& [letter, entry] : Letters())
        if (entry.remote == remoteName)
            return true;
    return false;
}

unsigned GvfsDrives::GetConnection(const wxString& localName, wxString& remoteName, size_t capacity)
{
    const unsigned result = DriveTable::GetConnection(localName, remoteName, capacity);
    if (result == NoError && !GioMount::IsMounted(ShareURI(remoteName).utf8_string()))
        return ConnectionUnavailable;
    return result;
}

unsigned GvfsDrives::GetLastError(unsigned& code, wxString& text, wxString& provider)
{
    code = lastCode;
    text = lastText;
    provider = "GVfs";
    return NoError;
}

// The mount's own folder when GVfs offers one (its FUSE view), so that any
// file manager can open it; otherwise the share's address.
wxString GvfsDrives::LocationOf(const wxString& remoteName)
{
    const wxString path = wxString::FromUTF8(GioMount::LocalPath(ShareURI(remoteName).utf8_string()));
    return !path.empty() && wxDirExists(path) ? path : ShareURI(remoteName);
}

// A device that does not answer holds a mount for up to gio's time limit, so
// the mounts run in the background while the program starts.
void GvfsDrives::RestoreAtLogin(const wxString& user, const wxString& password)
{
    WaitForRestore();
    std::vector<std::string> toMount;
    std::vector<std::pair<char, Entry>> remembered(Letters().begin(), Letters().end());
    for (const auto& [letter, entry] : remembered) {
        const wxString drive = wxString(letter) + ":";
        const std::string uri = ShareURI(entry.remote).utf8_string();
        if (GioMount::IsMounted(uri))
            continue;
        if (!entry.persistent) {
            DriveTable::CancelConnection(drive, UpdateProfile, true);
            continue;
        }
        toMount.push_back(uri);
    }
    if (toMount.empty())
        return;
    restoreStop = std::make_unique<GioStop>();
    restorer = std::thread([toMount, user = user.utf8_string(), password = password.utf8_string(),
                            stop = restoreStop.get()] {
        for (const std::string& uri : toMount)
            GioMount::Mount(uri, user, password, GioMount::Limit, stop);
    });
}

void GvfsDrives::WaitForRestore()
{
    if (restorer.joinable())
        restorer.join();
    restoreStop.reset();
}

// The mounts' gio is killed, so the join below waits for nothing but that.
void GvfsDrives::StopRestore()
{
    if (restoreStop)
        restoreStop->Trigger();
    WaitForRestore();
}

