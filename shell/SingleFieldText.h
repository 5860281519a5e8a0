#pragma once

#include <wx/string.h>

// Requests carry their texts as key:value fields split by TABs, one request
// to a datagram; a typed text with a TAB, a line break or another control
// character would end its field early and smuggle in another.
bool IsSingleFieldText(const wxString& text);
