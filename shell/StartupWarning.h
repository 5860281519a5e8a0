#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// What the user is told once at start about the data folder: each file
// the program cannot read (it is left as it is) and each lock it cannot
// take, with what follows for this run.
class StartupWarning {
public:
    // No lock keeps a second program off the data folder.
    void NoDataFolder(const wxString& folder, const wxString& why);
    void FolderNotLocked(const wxString& folder, const wxString& why);
    // A settings file: nothing is saved to it in this run.
    void SettingsUnreadable(const wxString& path, const wxString& why);
    // The task file: the queue is kept in keptIn, or nowhere when keptIn is
    // empty.
    void TaskFileUnreadable(const wxString& path, const wxString& why, const wxString& keptIn);
    // The queue a run kept beside the task file: taken back once it reads.
    void KeptQueueUnreadable(const wxString& path, const wxString& why);

    // The whole warning; empty when there is nothing to say.
    wxString Text() const;

private:
    wxArrayString problems;
};
