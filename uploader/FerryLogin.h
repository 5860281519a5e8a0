#pragma once

#include "uploader/IniGroups.h"

#include <wx/string.h>

#include <string>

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

    // The entries of a task file's group: Account, Password in its stored
    // Base64 form, IP, MAC and Port.
    std::string StoredEntries() const;
    // The same but for the password: they name the login, which needs no
    // password where it is not to be used again.
    std::string NamingEntries() const;
    static FerryLogin FromStoredEntries(const IniGroups::Entries& entries);
};
