#include "discovery/URLEncode.h"

namespace {

bool IsKeptAsIs(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_';
}

} // namespace

wxString URLEncode(const wxString& text)
{
    // The device's web server decodes the escapes as UTF-8 bytes, as the
    // form's charset says.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString encoded;
    for (size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8.data()[i]);
        if (IsKeptAsIs(byte))
            encoded += static_cast<char>(byte);
        else if (byte == ' ')
            encoded += '+';
        else
            encoded += wxString::Format("%%%02X", byte);
    }
    return encoded;
}
