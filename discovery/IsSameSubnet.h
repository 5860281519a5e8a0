#pragma once

#include <wx/string.h>

// Whether a and b lie on one subnet under the mask, all three converted as
// InetAddr converts them (text that is not an address gives all ones).
bool IsSameSubnet(const wxString& a, const wxString& b, const wxString& mask);
