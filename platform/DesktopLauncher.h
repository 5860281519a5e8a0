#pragma once

#include "platform/Launcher.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Starts the desktop's own opener (xdg-open, or gio open where that is all
// there is; $BROWSER for web addresses when the user set one) with the
// address as one argument. No shell ever sees the address. The opener runs
// in a session of its own; a watcher thread waits for it, so that it never
// becomes a zombie and an opener that ends in failure (nothing on the
// desktop opens that kind of address) is reported on the GUI thread.
class DesktopLauncher : public Launcher {
public:
    bool OpenURL(const wxString& url) override;
    bool OpenFolder(const wxString& location) override;

    // The argument vector that opens the target, or an empty one when the
    // target is refused or no opener is installed. Exposed for tests.
    static std::vector<std::string> BrowserCommand(const wxString& url);
    static std::vector<std::string> FileManagerCommand(const wxString& location);

    // Whether a target may be handed to an opener: the allowed schemes (or an
    // absolute path for a folder), no control characters, and nothing that
    // an opener could read as an option.
    static bool IsOpenableURL(const wxString& url);
    static bool IsOpenableFolder(const wxString& location);

private:
    static bool Spawn(const std::vector<std::string>& argv, Target target, const wxString& shown);
    static void Watch(pid_t opener, Target target, const wxString& shown);
};
