#pragma once

#include <wx/string.h>

// The reason, in words and in the program's language, for a result code of
// the network-drive service. The codes are the service's own (Windows
// networking codes, whatever the platform), so the system's error texts
// would name other faults or none.
wxString DriveErrorText(unsigned code);
