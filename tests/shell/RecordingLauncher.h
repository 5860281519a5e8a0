#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

// Stands in for the desktop while it lives: records every address and
// folder it is asked to open instead of starting anything, and answers as a
// desktop with (succeed) or without an opener would.
class RecordingLauncher : public Launcher {
public:
    RecordingLauncher() { Launcher::Use(this); }
    ~RecordingLauncher() override { Launcher::Use(nullptr); }

    bool OpenURL(const wxString& url) override
    {
        urls.push_back(url.utf8_string());
        return succeed;
    }
    bool OpenFolder(const wxString& location) override
    {
        folders.push_back(location.utf8_string());
        return succeed;
    }

    bool succeed = true;
    std::vector<std::string> urls;
    std::vector<std::string> folders;
};
