#pragma once

#include "uploader/FileVersion.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>

// One upload job: a local file, where it goes on the device and with which
// login, and how far its upload has come. The password is kept in clear text
// in memory only; the task file stores it in its Base64 form.
struct FerryTask {
    // Job statuses as the list shows and the task file relies on them.
    enum Status : int {
        Unassigned = 0,
        Completed = 1,
        Requeued = 2,  // queued again by Resume; taken before new jobs
        Uploading = 3,
        Error = 4,
        Queued = 5,
        Paused = 6,
    };

    // The local file, by a name that reads as text.
    wxFileName file;
    // The file's path as its bytes on disk when they are no valid text in
    // the file system's encoding (a Latin-1 name from an older disk) and
    // `file` holds their readable form; empty otherwise.
    std::string diskPath;
    wxString account;
    wxString password;
    // Remote path of the file relative to the login folder, "/" separated,
    // ending with the file's name.
    wxString destination;
    wxString ip;
    wxString mac;
    int port = 0;
    uint64_t sent = 0;
    uint64_t size = 0;
    int status = Unassigned;

    // The hidden name in the destination's folder that this job uploads
    // under (see FerryRemoteName::NewUploadName); given when the job joins a
    // queue and kept in the task file, so that only this job ever resumes it.
    wxString upload;
    // The version of the local file whose bytes the hidden name holds, kept
    // from the moment a transfer from the first byte began; none before,
    // after a transfer that mixed two versions, and in task files of older
    // versions. Only a partial of that version is resumed.
    std::optional<FileVersion> uploadFrom;
    // The name the finished upload got in that folder; empty until the job
    // chose it. Differs from the file's name when that name was taken.
    wxString storedAs;

    // The queue's stable name for the job, never reused in a run; rows move,
    // ids do not. 0 until the job joins a queue.
    uint64_t id = 0;

    wxString GetStatusText() const;

    // The path that opens the local file, and the file's size now (the
    // toolkit's invalid size when it is not there).
    std::string LocalPath() const;
    uint64_t LocalSize() const;

    // The destination's folder ("" for the login folder) and file name.
    wxString RemoteFolder() const;
    wxString RemoteName() const;

    // "0%" to "100%", truncated. A zero-byte job counts as done once it is
    // completed.
    wxString PercentText() const;
    // The worker's progress form: rounded and padded to three characters
    // before the per-cent sign ("  7%", "100%").
    wxString ProgressText() const;

    // Jobs that are not finished are kept across restarts.
    bool IsUnfinished() const { return status != Unassigned && status != Completed; }
};
