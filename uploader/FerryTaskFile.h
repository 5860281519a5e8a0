#pragma once

#include "uploader/FerryTask.h"
#include "uploader/IniGroups.h"

#include <wx/string.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// FerryTask.conf, the queue kept across restarts, in the toolkit's
// configuration format: "[Info]" with "Task_Num", then one group "[Task-N]"
// per unfinished job (FileName, Account, Password in its stored Base64 form,
// Destination, IP, MAC, Port). Progress is not kept: the server says how
// much of a file it has. Two keys that older readers pass over say which
// upload is the job's own: Upload, the hidden name it uploads under, and
// StoredAs, the name the finished upload was given; and FileBytes, a file's
// path as its bytes on disk (percent-encoded) where FileName holds only its
// readable form; and UploadSize and UploadTime ("<seconds>.<nine digits of
// nanoseconds>"), the version of the local file that the hidden name holds
// bytes of, without which a hidden file is never resumed. A StoredAs chosen
// since the last rewrite is appended as "[Renamed]" with "<token>=<name>",
// so that it is on disk before the server renames the file, at the cost of
// one small write.
namespace FerryTaskFile {

// A job's group text but for its number and its address, which may change:
// made once when the job is created, so that a save copies little while it
// holds the queue's lock.
struct StoredForm {
    std::string head;  // FileName, Account, Password, Destination
    std::string tail;  // MAC, Port, Upload
    wxString upload;
};
std::shared_ptr<const StoredForm> MakeStoredForm(const FerryTask& job);

struct StoredJob {
    std::shared_ptr<const StoredForm> form;
    wxString ip;
    wxString storedAs;
    std::optional<FileVersion> uploadFrom;
};

// The stored form of each of these jobs, in their order.
std::vector<StoredJob> StoredJobs(const std::vector<FerryTask>& jobs);

// The file's text for these jobs, in their order.
std::string Format(const std::vector<StoredJob>& jobs);
std::string Format(const std::vector<FerryTask>& jobs);

// Replaces the file atomically, for the user alone. False when it could not
// be written; the old file then stands.
bool Save(const wxString& path, const std::vector<StoredJob>& jobs);
bool Save(const wxString& path, const std::vector<FerryTask>& jobs);

// Adds the StoredAs of the job that uploads under `upload` to the end of the
// file; false when the file is not there (the job is not stored either),
// unless `create` makes it.
bool AppendStoredAs(const wxString& path, const wxString& upload, const wxString& storedAs, bool create = false);

// The stored jobs as new Queued jobs with their files' current sizes. A
// missing or unreadable file gives none; the count is believed only as far
// as groups are present.
std::vector<FerryTask> Load(const wxString& path);
std::vector<FerryTask> Read(const IniGroups& file);

// One "[Renamed]" line: the StoredAs of the job that uploads under `upload`.
std::string RenamedEntry(const wxString& upload, const wxString& storedAs);
// Gives the jobs the names that a file's "[Renamed]" group holds for them.
void ApplyRenamed(const IniGroups::Entries& renamed, std::vector<FerryTask>& jobs);

// A job named by its stored form and its address, in a group "[<group>]"
// of its own: how the kept file names a job of the task file. The password
// is left out: it tells no job from another, and is kept in no more places
// than the job needs. So is the upload name unless `withUpload`: a job the
// task file holds without one is named as the task file holds it.
std::string FormatNamed(const std::string& group, const StoredForm& form, const wxString& ip, bool withUpload);
// A named job's group, read as a stored job.
FerryTask ReadNamed(const IniGroups::Entries& group);

} // namespace FerryTaskFile
