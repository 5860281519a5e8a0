#pragma once

#include <wx/string.h>

class wxConfigBase;

// The device and account of the last uploader login, which every new job
// uploads to. Copied on the GUI thread when a drop is accepted, so routing
// on the add-file thread never reads the configuration while it changes.
struct FerryLogin {
    wxString account;
    wxString password;  // clear text, in memory only
    wxString ip;
    wxString mac;
    int port = 0;

    // The "/Ferry" entries; missing ones read as empty texts and port 0.
    static FerryLogin FromConfig(const wxConfigBase& config);
};
