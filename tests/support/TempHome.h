#pragma once

#include "tests/support/TempDir.h"

#include <wx/string.h>
#include <wx/utils.h>

// Points HOME at a fresh temporary folder for the life of the object, with
// the XDG folders unset (so they fall back under it), then restores them and
// removes the folder.
class TempHome {
public:
    TempHome() : dir("lodestar-home"), path(wxString::FromUTF8(dir.Path()))
    {
        for (Saved& s : saved)
            s.present = wxGetEnv(s.name, &s.value);
        wxSetEnv("HOME", path);
        wxUnsetEnv("XDG_CONFIG_HOME");
        wxUnsetEnv("XDG_RUNTIME_DIR");
    }

    ~TempHome()
    {
        for (const Saved& s : saved) {
            if (s.present)
                wxSetEnv(s.name, s.value);
            else
                wxUnsetEnv(s.name);
        }
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const wxString& Path() const { return path; }

private:
    struct Saved {
        const char* name;
        wxString value;
        bool present;
    };

    TempDir dir;
    wxString path;
    Saved saved[3] = { { "HOME", {}, false }, { "XDG_CONFIG_HOME", {}, false }, { "XDG_RUNTIME_DIR", {}, false } };
};
