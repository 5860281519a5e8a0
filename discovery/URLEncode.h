#pragma once

#include <wx/string.h>

// Form-encodes a text for an application/x-www-form-urlencoded body or query
// value: letters, digits, ".", "-" and "_" stay, a space becomes "+", and
// every other byte of the text's UTF-8 form becomes "%" and two upper-case
// hex digits.
wxString URLEncode(const wxString& text);
