#pragma once

#include <wx/string.h>

class wxWindow;

// Checks a host name the user typed; when it breaks the host-name rule, tells
// the user why in a message box over parent and returns false.
bool CheckHostname(const wxString& name, wxWindow* parent);
