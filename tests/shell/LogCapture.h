#pragma once

#include <wx/log.h>

#include <string>
#include <vector>

// Collects every log message while it lives, so a test can check what the
// program would have written to the log.
class LogCapture : public wxLog {
public:
    LogCapture() : previous(wxLog::SetActiveTarget(this)), previousLevel(wxLog::GetLogLevel())
    {
        wxLog::SetLogLevel(wxLOG_Max);
    }
    ~LogCapture() override
    {
        wxLog::SetActiveTarget(previous);
        wxLog::SetLogLevel(previousLevel);
    }

    const std::vector<std::string>& Messages() const { return messages; }

    bool AnyContains(const std::string& text) const
    {
        for (const std::string& message : messages) {
            if (message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text.utf8_string()); }

private:
    wxLog* previous;
    wxLogLevel previousLevel;
    std::vector<std::string> messages;
};
