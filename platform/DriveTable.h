#pragma once

#include "platform/NetworkDrives.h"

#include <map>
#include <set>

// The network-drive service where the system has none of its own: the
// letter-to-share table itself, persisted in the user's data folder (the
// file is the user's alone and is replaced atomically). Letters connected
// here are free of local volumes, so the drive type of any other letter is
// "no root directory". Credentials are handed in by the callers but never
// kept, written or passed on: the table records connections only, and the
// desktop's file manager asks for credentials when it opens a share. A
// table file that is there but cannot be read is never replaced.
class DriveTable : public NetworkDrives {
public:
    explicit DriveTable(const wxString& file);

    unsigned AddConnection(const wxString& localName, const wxString& remoteName, const wxString& user,
                           const wxString& password, unsigned flags) override;
    unsigned CancelConnection(const wxString& name, unsigned flags, bool force) override;
    unsigned GetConnection(const wxString& localName, wxString& remoteName, size_t capacity) override;
    unsigned GetLastError(unsigned& code, wxString& text, wxString& provider) override;
    unsigned GetDriveType(const wxString& rootPath) override;

    // A drive name "A:" to "Z:" (either case); its upper-case letter, or 0.
    static char DriveLetter(const wxString& localName);
    // A UNC path \\host\share[\folder...] without empty or odd parts.
    static bool IsRemotePath(const wxString& remoteName);

protected:
    struct Entry {
        wxString remote;
        bool persistent;
    };
    const std::map<char, Entry>& Letters() const { return letters; }

private:
    void Load();
    bool Save() const;

    wxString file;
    wxString readProblem;
    std::map<char, Entry> letters;
    std::set<wxString> letterless;
};
