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

// One "key=value" line of a task file, the value escaped as its reader
// reads it back.
std::string StoredEntry(const std::string& key, const wxString& value);

// A whole decimal number, blanks after it allowed; anything else is 0.
long StoredNumber(const std::string& text);

// A file name's bytes as text: each valid UTF-8 sequence as its character,
// each other byte as its Latin-1 character, as older disks and cameras
// mean them ("caf\xE9.jpg" reads "café.jpg").
wxString ReadableText(const std::string& bytes);

// Bytes of any value in printable ASCII: "%" and every byte outside "!" to
// "~" as "%" and two hex digits.
std::string PercentEncoded(const std::string& bytes);
// False for a text that PercentEncoded cannot have made.
bool PercentDecoded(const std::string& text, std::string& bytes);
