#pragma once

#include <wx/string.h>

#include <cstddef>

// The operating system's network-drive service as the program uses it: a
// drive letter (or no letter) connected to a share path, cancelled, and
// queried. Calls keep the meaning and the result codes of the Windows
// networking calls they stand for (add, cancel, get-connection, last error,
// drive type), so callers and their messages do not depend on the platform.
// The program reaches the service only through the current one, so a test
// can put its own in place.
class NetworkDrives {
public:
    // Result codes (system error codes).
    enum : unsigned {
        NoError = 0,
        AccessDenied = 5,
        BadNetPath = 53,
        BadDevType = 66,
        BadNetName = 67,
        AlreadyAssigned = 85,
        InvalidPassword = 86,
        InvalidParameter = 87,
        MoreData = 234,
        BadDevice = 1200,
        ConnectionUnavailable = 1201,
        DeviceAlreadyRemembered = 1202,
        NoNetOrBadPath = 1203,
        BadProvider = 1204,
        CannotOpenProfile = 1205,
        BadProfile = 1206,
        ExtendedError = 1208,
        SessionCredentialConflict = 1219,
        NoNetwork = 1222,
        Cancelled = 1223,
        LogonFailure = 1326,
        // No service on this computer can mount a share (no GVfs).
        NotSupported = 50,
        NotConnected = 2250,
    };
    // Connect flags.
    enum : unsigned { UpdateProfile = 1, UpdateRecent = 2 };
    // Drive types.
    enum : unsigned { DriveUnknown = 0, DriveNoRootDir = 1, DriveRemote = 4 };

    virtual ~NetworkDrives() = default;

    // Connects localName ("Z:", or empty for a connection without a letter)
    // to remoteName (\\host\share) with the credentials; flags UpdateProfile
    // (persistent) or UpdateRecent (until logoff).
    virtual unsigned AddConnection(const wxString& localName, const wxString& remoteName, const wxString& user,
                                   const wxString& password, unsigned flags) = 0;

    // Removes the connection of a drive name, or the letterless connection
    // to a remote path.
    virtual unsigned CancelConnection(const wxString& name, unsigned flags, bool force) = 0;

    // The remote path of a drive name: NoError or ConnectionUnavailable with
    // the path, MoreData when it is longer than capacity characters, any
    // other code when nothing usable stands behind the letter.
    virtual unsigned GetConnection(const wxString& localName, wxString& remoteName, size_t capacity) = 0;

    // The provider's extended error after ExtendedError.
    virtual unsigned GetLastError(unsigned& code, wxString& text, wxString& provider) = 0;

    // The drive type of a root such as "Z:\"; DriveNoRootDir when no volume
    // stands behind the letter.
    virtual unsigned GetDriveType(const wxString& rootPath) = 0;

    // Where the file manager opens a connected remote path; empty when it
    // opens the path's smb:// address.
    virtual wxString LocationOf(const wxString& remoteName);

    // What the system does at login: persistent letters connect again with
    // the credentials, temporary ones that are gone are forgotten.
    // The connecting may go on in the background; WaitForRestore waits
    // until it has ended, StopRestore ends it at once (the program's exit
    // does not wait for a device that does not answer).
    virtual void RestoreAtLogin(const wxString& user, const wxString& password);
    virtual void WaitForRestore();
    virtual void StopRestore();

    static NetworkDrives& Current();
    // Installs a service (not owned); nullptr goes back to the platform's.
    static void Use(NetworkDrives* drives);
};
