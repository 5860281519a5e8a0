#pragma once

#include <wx/string.h>

// The form in which passwords are kept in the configuration and task files:
// Base64 (standard alphabet, "=" padding) of the password's bytes in the
// local multi-byte encoding. Passwords are never logged on either road.
namespace StoredPassword {

wxString Encode(const wxString& password);

// An empty text is an empty password. Anything that is not strict Base64, or
// whose bytes do not convert back, also reads as an empty password; bytes
// after the first zero byte are ignored.
wxString Decode(const wxString& stored);

} // namespace StoredPassword
