#pragma once

#include <wx/string.h>

#include <ostream>

// Failures show texts, not character codes.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}
