#pragma once

#include <wx/string.h>

// Why a file of the program's that exists cannot be read ("permission
// denied", "is a directory" ...); empty when it can be read or is not
// there. A file that exists but cannot be read is never replaced: the
// program would lose what it holds.
wxString FileReadProblem(const wxString& path);

// An error number in words for the user ("permission denied").
wxString ErrorText(int error);
