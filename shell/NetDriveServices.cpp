/*
 * Connects and re-connects drive letters through the current network-drive service, and builds
 * file-manager addresses for UNC paths. Each successful mount to a letter records how that letter
 * was connected in DriveConnectFlags. RemountHostDrives reads those flags when it re-creates a
 * device's letters with new credentials.
 */
#include "shell/NetDriveServices.h"

#include "platform/GvfsDrives.h"
#include "platform/NetworkDrives.h"

#include <wx/arrstr.h>

uint8_t DriveConnectFlags[26] = {};

namespace {

// A remote path longer than this counts as not connected, as it would not
// fit the buffer the query offers.
constexpr size_t RemotePathCapacity = 127;

void CancelOne(const wxString& name)
{
    NetworkDrives::Current().CancelConnection(name, NetworkDrives::UpdateProfile, true);
}

} // namespace

unsigned MountNetDrive(wxString localName, wxString remotePath, wxString userName, wxString password,
                       bool persistent)
{
    const unsigned flag = persistent ? NetworkDrives::UpdateProfile : NetworkDrives::UpdateRecent;
    // Whatever the target name held is dropped first, so the new connection starts from an
    // unconnected name.
    CancelOne(localName.empty() ? remotePath : localName);
    const unsigned result = NetworkDrives::Current().AddConnection(localName, remotePath, userName, password, flag);
    // Only an upper-case letter is recorded; "z:" or a letterless mount leaves the table
    // untouched.
    if (result == NetworkDrives::NoError && !localName.empty() && localName[0] >= 'A' && localName[0] <= 'Z')
        DriveConnectFlags[localName[0] - 'A'] = static_cast<uint8_t>(flag);
    return result;
}

void RemountHostDrives(const wxString& host, const wxString& share, const wxString& userName,
                       const wxString& password)
{
    const wxString device = "\\\\" + host;
    if (!share.empty())
        CancelOne(device + "\\" + share);
    CancelOne(device);
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        const wxString drive = wxString(letter) + ":";
        wxString remote;
        const unsigned found = NetworkDrives::Current().GetConnection(drive, remote, RemotePathCapacity);
        // An unavailable connection still counts, so a letter whose device is offline is
        // re-created too.
        if (found != NetworkDrives::NoError && found != NetworkDrives::ConnectionUnavailable)
            continue;
        // The trailing backslash keeps \\nas from matching \\nas2\share.
        if (!remote.Contains(device + "\\"))
            continue;
        // Only a recorded flag of 1 has bit 1 set, so letters at 0 or 2 come back temporary.
        MountNetDrive(drive, remote, userName, password, (DriveConnectFlags[letter - 'A'] & 1) != 0);
    }
}

wxString ShareURL(const wxString& uncPath)
{
    wxString url = GvfsDrives::ShareURI(uncPath);
    // A path with more than host and share (a second backslash after the leading two) loses the
    // URL's last character.
    return uncPath.Mid(2).Contains("\\") ? url.RemoveLast() : url;
}
