/*
 * Derives a task's shown and used values from its fields. These are the status text, the local
 * path and size, the remote folder and name split at the destination's last slash, and the two
 * percentage columns.
 */
#include "uploader/FerryTask.h"

#include <wx/intl.h>

#include <sys/stat.h>

wxString FerryTask::GetStatusText() const
{
    switch (status) {
    case Unassigned:
        return wxString();
    case Completed:
        return _("Completed");
    case Requeued:
    // A requeued task shows the same text as a queued one.
    case Queued:
        return _("Queued");
    case Uploading:
        return _("Uploading");
    case Error:
        return _("Error");
    case Paused:
        return _("Paused");
    default:
        return _("Unknown status");
    }
}

std::string FerryTask::LocalPath() const
{
    // The byte path, when set, wins over the readable file name.
    return diskPath.empty() ? std::string(file.GetFullPath().fn_str()) : diskPath;
}

uint64_t FerryTask::LocalSize() const
{
    if (diskPath.empty())
        return file.GetSize().GetValue();
    struct stat about;
    // A failed stat gives wxInvalidSize, as GetSize does for an unreadable file.
    return stat(diskPath.c_str(), &about) == 0 ? static_cast<uint64_t>(about.st_size) : wxInvalidSize.GetValue();
}

wxString FerryTask::RemoteFolder() const
{
    const int slash = destination.Find('/', true);
    // For "photo/day/IMG.JPG" the folder is "photo/day"; with no slash it is empty.
    return slash == wxNOT_FOUND ? wxString() : destination.Left(slash);
}

wxString FerryTask::RemoteName() const
{
    // With no slash, Find gives wxNOT_FOUND (-1), plus 1 is 0, so the whole destination is the
    // name.
    return destination.Mid(destination.Find('/', true) + 1);
}

namespace {

// A file that grew after its size was taken can have more bytes sent than
// its size; the column still ends at 100.
double SentShare(uint64_t sent, uint64_t size)
{
    const double share = static_cast<double>(sent) / static_cast<double>(size) * 100.0;
    // Sent 150 of 100 bytes gives 150, shown as 100.
    return share > 100.0 ? 100.0 : share;
}

} // namespace

wxString FerryTask::PercentText() const
{
    // An empty file cannot be divided by; a completed one shows "100%".
    if (size == 0)
        return status == Completed ? "100%" : "0%";
    // The cast truncates: 99.6 shows as "99%".
    return wxString::Format("%d%%", static_cast<int>(SentShare(sent, size)));
}

wxString FerryTask::ProgressText() const
{
    if (size == 0)
        return "0%";
    // "%3.0f" rounds and pads to three: 99.6 shows as "100%" here, while PercentText shows "99%".
    return wxString::Format("%3.0f%%", SentShare(sent, size));
}
