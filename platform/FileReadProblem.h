#pragma once

#include <wx/string.h>

#include <cstdint>

// Why a file of the program's that exists cannot be read ("permission
// denied", "is a directory" ...); empty when it can be read or is not
// there. A file larger than sizeLimit, a size no file of its kind reaches,
// counts as unreadable ("file too large") and is not read: reading it whole
// would hold the program for as long as it takes. A file that exists but
// cannot be read is never replaced: the program would lose what it holds.
wxString FileReadProblem(const wxString& path, uint64_t sizeLimit);

// An error number in words for the user ("permission denied").
wxString ErrorText(int error);
