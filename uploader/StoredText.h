#pragma once

#include <wx/string.h>

#include <string>

// A text of a file anyone may edit, from its bytes: UTF-8 when the bytes are
// valid UTF-8 of Unicode characters, else Latin-1, so that a file written by
// hand in another encoding reads as something rather than as nothing, and
// no text holds a character that cannot be written back.
wxString StoredText(const std::string& bytes);

// The bytes a text is stored as (UTF-8).
std::string StoredBytes(const wxString& text);

// A whole decimal number, blanks after it allowed; anything else is 0.
long StoredNumber(const std::string& text);
