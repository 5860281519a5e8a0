#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The protocol's Base64 alphabet (RFC 4648, '=' padding).
extern const char* const Base64Chars;

std::string Base64Encode(const uint8_t* bytes, size_t count);

// Decodes up to the first '=' or character outside the alphabet, writing at
// most `capacity` bytes into `out`; returns the number written.
size_t Base64Decode(const wxString& text, uint8_t* out, size_t capacity);
std::vector<uint8_t> Base64Decode(const wxString& text);
