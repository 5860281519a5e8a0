/*
 * Converts passwords to Base64 of their bytes in the local multi-byte encoding, and back again.
 */
#include "platform/StoredPassword.h"

#include <wx/base64.h>
#include <wx/strconv.h>

#include <cstring>

namespace StoredPassword {

wxString Encode(const wxString& password)
{
    const wxCharBuffer bytes = password.mb_str(wxConvLibc);
    return wxBase64Encode(bytes.data(), bytes.length());
}

wxString Decode(const wxString& stored)
{
    if (stored.empty())
        return wxString();
    // The stored text is Base64 and so pure ASCII, which utf8_str passes through byte for byte.
    const wxScopedCharBuffer text = stored.utf8_str();
    size_t errorAt = 0;
    const wxMemoryBuffer bytes =
        wxBase64Decode(text.data(), text.length(), wxBase64DecodeMode_Strict, &errorAt);
    // wxBase64Decode returns an empty buffer on a strict-mode error, so bad input reads as an
    // empty password.
    if (bytes.IsEmpty())
        return wxString();
    const char* data = static_cast<const char*>(bytes.GetData());
    const void* zero = std::memchr(data, '\0', bytes.GetDataLen());
    // The bytes "ab\0c" give a length of 2, which yields "ab".
    const size_t length = zero ? static_cast<const char*>(zero) - data : bytes.GetDataLen();
    return wxString(data, wxConvLibc, length);
}

} // namespace StoredPassword
