#pragma once

#include <array>
#include <cstdint>
#include <wx/string.h>

// A MAC text ("00:1a:2b:3c:4d:5e") as six bytes: two hexadecimal digits at
// character positions 0, 3, 6, 9, 12 and 15. A text that is shorter or has
// anything but hexadecimal digits there (a hand-edited configuration file)
// gives false and six zero bytes; nothing past its end is read.
bool MacTextToBytes(const wxString& text, std::array<std::uint8_t, 6>& bytes);
