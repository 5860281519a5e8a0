#pragma once

#include <wx/string.h>

// The host-name rule: a name the device's 15-character host-name field can
// take. Returns the untranslated message of the first rule the name breaks,
// or an empty text when the name is acceptable.
wxString HostnameRefusal(const wxString& name);
