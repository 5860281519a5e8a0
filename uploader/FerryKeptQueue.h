#pragma once

#include "uploader/AddFileItem.h"
#include "uploader/FerryDeletion.h"
#include "uploader/FerryTask.h"

#include <wx/string.h>

#include <vector>

// The queue a run kept beside the task file while it could not read it
// (FerryTask.kept.conf, in the task file's format), and its way back into
// the queue. The way back can be taken again and again: what the queue
// already holds is not taken twice, so a run that ended between the task
// file's write and the kept file's removal doubles nothing.
namespace FerryKeptQueue {

struct Contents {
    std::vector<FerryTask> jobs;
    std::vector<AddFileItem> drops;
    std::vector<FerryDeletion> deletions;
};

// The jobs, drops and pending deletions a file holds; none when it is
// missing or cannot be read.
Contents Load(const wxString& path);

// One job twice: the same hidden upload name (each job has its own) for the
// same file and destination. A job stored without an upload name got one
// only when it was taken in, so there the file and destination alone tell.
bool SameJob(const FerryTask& kept, const FerryTask& held);
bool SameDrop(const AddFileItem& kept, const AddFileItem& held);
bool SameDeletion(const FerryDeletion& kept, const FerryDeletion& held);

// What of `kept` is not in `held`. Each held item answers for one kept item
// only, so a drop made twice and kept twice still counts twice.
Contents NotHeld(const Contents& kept, const Contents& held);

} // namespace FerryKeptQueue
