#pragma once

#include <wx/filename.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

// Points HOME at a fresh temporary folder for the life of the object, with
// the XDG folders unset (so they fall back under it), then restores them and
// removes the folder. Shared by the platform and shell tests.
class TempHome {
public:
    TempHome()
    {
        std::string pattern = "/tmp/lodestar-home-XXXXXX";
        path = wxString::FromUTF8(mkdtemp(pattern.data()));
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
        wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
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

    wxString path;
    Saved saved[3] = { { "HOME", {}, false }, { "XDG_CONFIG_HOME", {}, false }, { "XDG_RUNTIME_DIR", {}, false } };
};
