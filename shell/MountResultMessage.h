#pragma once

#include <wx/string.h>

// What the drive-mapping dialog tells the user after a mount: the message
// for the network-drive service's result code, and whether it is shown as an
// error (otherwise as information).
struct MountMessage {
    wxString text;
    bool error;
};

// path is the share's UNC path, drive the drive name ("Z:"), user the user
// name the mount was tried with. The extended error of code 1208 is asked
// of the current network-drive service.
MountMessage MountResultMessage(unsigned result, const wxString& path, const wxString& drive, const wxString& user);
