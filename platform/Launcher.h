#pragma once

#include <wx/string.h>

#include <functional>

// Hands a web address to the user's browser and a folder or share to the
// user's file manager. The program reaches the desktop only through the
// current launcher, so a test can put a recording one in its place.
class Launcher {
public:
    virtual ~Launcher() = default;

    // An http, https or file address, opened in the default browser.
    // False when the address is refused or nothing could be started.
    virtual bool OpenURL(const wxString& url) = 0;

    // An absolute local folder or an smb:// share address, opened in the
    // file manager.
    virtual bool OpenFolder(const wxString& location) = 0;

    // The launcher in use: the desktop's unless a test installed another.
    static Launcher& Current();

    // Installs a launcher (not owned); nullptr goes back to the desktop's.
    static void Use(Launcher* launcher);

    // What could not be opened, and in what.
    enum class Target { Browser, FileManager };
    using FailureHandler = std::function<void(Target target, const wxString& shown)>;

    // Who tells the user that something could not be opened: an opener may
    // fail long after it started (it found no browser, say), so failures
    // reach one handler rather than the caller. Callers report their own
    // refused calls here too. `shown` names what was opened without secrets.
    static void SetFailureHandler(FailureHandler handler);
    static void ReportFailure(Target target, const wxString& shown);

    // An address as it may be shown: without its query, where a web
    // login's cookie travels.
    static wxString Shown(const wxString& address);
};
