#include "uploader/StoredText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// The toolkit's decoder lets through sequences past U+10FFFF and
// surrogates, which no encoder turns back into bytes.
bool IsUnicode(const wxString& text)
{
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) {
        const auto value = c.GetValue();
        return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    });
}

} // namespace

wxString StoredText(const std::string& bytes)
{
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if ((!text.empty() || bytes.empty()) && IsUnicode(text))
        return text;
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string StoredBytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

long StoredNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    return errno == 0 && end != begin && *end == '\0' ? value : 0;
}
