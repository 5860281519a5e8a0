#pragma once

#include "uploader/FerryTask.h"

#include <wx/string.h>

#include <string>
#include <vector>

// FerryTask.conf, the queue kept across restarts, in the toolkit's
// configuration format: "[Info]" with "Task_Num", then one group "[Task-N]"
// per unfinished job (FileName, Account, Password in its stored Base64 form,
// Destination, IP, MAC, Port). Progress is not kept: the server says how
// much of a file it has.
namespace FerryTaskFile {

// The file's text for these jobs, in their order.
std::string Format(const std::vector<FerryTask>& jobs);

// Replaces the file atomically, for the user alone. False when it could not
// be written; the old file then stands.
bool Save(const wxString& path, const std::vector<FerryTask>& jobs);

// The stored jobs as new Queued jobs with their files' current sizes. A
// missing or unreadable file gives none; the count is believed only as far
// as groups are present.
std::vector<FerryTask> Load(const wxString& path);

} // namespace FerryTaskFile
