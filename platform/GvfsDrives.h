#pragma once

#include "platform/DriveTable.h"
#include "platform/GioMount.h"

#include <memory>
#include <thread>

// Network drives on a Linux desktop: a share is mounted for real, through
// GVfs (gio mount smb://host/share/), and the drive letter is this program's
// name for the mount, kept in the drive table. A letter whose mount is gone
// (after the session ended, say) reads as remembered but unavailable, as a
// Windows drive does. Without GVfs nothing is mounted and every connect
// fails with NotSupported.
class GvfsDrives : public DriveTable {
public:
    explicit GvfsDrives(const wxString& file);
    ~GvfsDrives() override;

    unsigned AddConnection(const wxString& localName, const wxString& remoteName, const wxString& user,
                           const wxString& password, unsigned flags) override;
    unsigned CancelConnection(const wxString& name, unsigned flags, bool force) override;
    unsigned GetConnection(const wxString& localName, wxString& remoteName, size_t capacity) override;
    unsigned GetLastError(unsigned& code, wxString& text, wxString& provider) override;
    wxString LocationOf(const wxString& remoteName) override;
    void RestoreAtLogin(const wxString& user, const wxString& password) override;
    void WaitForRestore() override;
    void StopRestore() override;

    // \\host\share\folder as smb://host/share/folder/, each part
    // percent-encoded.
    static wxString ShareURI(const wxString& remoteName);
    // The result code of a mount's outcome.
    static unsigned ResultOf(const GioMount::Outcome& outcome);

private:
    bool IsInUse(const wxString& remoteName) const;

    unsigned lastCode = 0;
    wxString lastText;
    // Mounts the letters of the last start; only gio runs in it, the drive
    // table stays with the caller's thread. The stop ends its gio.
    std::thread restorer;
    std::unique_ptr<GioStop> restoreStop;
};
