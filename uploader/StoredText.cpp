#include "uploader/StoredText.h"

#include <algorithm>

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
