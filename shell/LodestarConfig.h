#pragma once

#include <wx/fileconf.h>

// The per-user configuration file Lodestar.conf, read and written with the
// toolkit's configuration calls and absolute key paths ("/Selected/MAC1",
// "/Ferry/Password", ...). Saving is atomic and the file is the user's alone:
// the text goes to a temporary file beside it (mode 0600), is flushed, and
// is renamed over the old file, so a crash never leaves half a file. A file
// that is there but cannot be read (left by a run under another user, say)
// is never replaced: it loads as empty and nothing is saved in this run.
class LodestarConfig : public wxFileConfig {
public:
    // Opens (or starts) the configuration in the given file; the program
    // passes UserPaths::ConfigFile().
    explicit LodestarConfig(const wxString& path);
    ~LodestarConfig() override;

    // False, writing nothing, while the file could not be read.
    bool Flush(bool currentOnly = false) override;

    // Why the file could not be read at the start; empty when it could (or
    // was not there).
    const wxString& ReadProblem() const { return readProblem; }
    const wxString& Path() const { return path; }

    // A stored password is kept in its Base64 form (see StoredPassword).
    wxString ReadPassword(const wxString& key) const;
    bool WritePassword(const wxString& key, const wxString& password);

private:
    LodestarConfig(const wxString& path, const wxString& readProblem);

    wxString path;
    wxString readProblem;
};
