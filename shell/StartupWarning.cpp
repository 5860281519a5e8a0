/*
 * Collects one translated sentence per startup problem, each naming the file or folder, the reason
 * given and what follows for this run; Text joins them in the order they were reported.
 */
#include "shell/StartupWarning.h"

#include <wx/intl.h>

void StartupWarning::NoDataFolder(const wxString& folder, const wxString& why)
{
    problems.push_back(wxString::Format(
        _("The data folder %s cannot be made: %s; settings and the upload queue will not be kept."), folder, why));
}

void StartupWarning::FolderNotLocked(const wxString& folder, const wxString& why)
{
    problems.push_back(wxString::Format(
        _("The data folder %s cannot be locked: %s; a second Lodestar started now would not be kept off it."), folder,
        why));
}

void StartupWarning::SettingsUnreadable(const wxString& path, const wxString& why)
{
    problems.push_back(
        wxString::Format(_("%s cannot be read: %s; settings will not be saved until this is fixed."), path, why));
}

void StartupWarning::TaskFileUnreadable(const wxString& path, const wxString& why, const wxString& keptIn)
{
    // An empty keptIn means no file holds the queue, so the message says it is lost for this run
    // instead of naming a place.
    if (keptIn.empty())
        problems.push_back(
            wxString::Format(_("%s cannot be read: %s; this run's upload queue will not be kept."), path, why));
    else
        problems.push_back(wxString::Format(
            _("%s cannot be read: %s; the upload queue is kept in %s until this is fixed."), path, why, keptIn));
}

void StartupWarning::KeptQueueUnreadable(const wxString& path, const wxString& why)
{
    problems.push_back(wxString::Format(
        _("%s cannot be read: %s; the upload queue it holds is taken back once it can be read."), path, why));
}

wxString StartupWarning::Text() const
{
    wxString text;
    for (const wxString& problem : problems)
        text += (text.empty() ? "" : "\n\n") + problem;
    return text;
}
