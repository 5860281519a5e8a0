/*
 * Converts between stored bytes and wxString. StoredText tries UTF-8 and falls back to Latin-1,
 * StoredBytes writes UTF-8, and StoredEntry escapes the value through IniGroups. ReadableText
 * decodes sequence by sequence, so a name that mixes UTF-8 with other bytes keeps every character.
 * PercentEncoded and PercentDecoded carry bytes through printable ASCII and back.
 */
#include "uploader/StoredText.h"

#include "uploader/IniGroups.h"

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
        // Refuses values past U+10FFFF and the surrogates D800 to DFFF.
        return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    });
}

// The length of the valid UTF-8 sequence of a Unicode character at `at`;
// 0 when there is none.
size_t Utf8SequenceAt(const std::string& bytes, size_t at)
{
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    // For example, lead 0xC3 gives 2. 0xC0 and 0xC1, which could only start overlong forms, give
    // 0, as do 0xF5 and above and any continuation byte 0x80 to 0xBF.
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    const unsigned char second = byte(at + 1);
    // E0 80 80 is overlong, ED A0 80 would be the surrogate D800, and F4 90 80 80 would be past
    // U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

wxString StoredText(const std::string& bytes)
{
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid input, so an empty result from non-empty bytes
    // means failure: "caf\xE9" falls through to Latin-1 and reads "café".
    if ((!text.empty() || bytes.empty()) && IsUnicode(text))
        return text;
    // Latin-1 gives every byte one character, so this cannot fail.
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string StoredBytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

std::string StoredEntry(const std::string& key, const wxString& value)
{
    return key + "=" + IniGroups::Escape(StoredBytes(value)) + "\n";
}

long StoredNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // strtol already skips leading blanks; trailing ones are skipped here. "12 " gives 12, while
    // "12x", "" and a number that overflows (ERANGE) all give 0.
    while (*end == ' ' || *end == '\t')
        ++end;
    return errno == 0 && end != begin && *end == '\0' ? value : 0;
}

wxString ReadableText(const std::string& bytes)
{
    wxString text;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            // A byte outside any valid sequence becomes the character of the same value: 0xE9
            // becomes é.
            text += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            text += wxString::FromUTF8(bytes.data() + at, length);
            at += length;
        }
    }
    return text;
}

std::string PercentEncoded(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes, DEL, '%' and every byte from 0x80 up are escaped: "a b" gives
        // "a%20b".
        if (byte > ' ' && byte < 0x7F && c != '%') {
            text += c;
        } else {
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 0x0F];
        }
    }
    return text;
}

bool PercentDecoded(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A raw space, control byte or non-ASCII byte is something the encoder never writes.
        if (byte <= ' ' || byte >= 0x7F)
            return false;
        if (text[at] != '%') {
            bytes += text[at];
            continue;
        }
        // A '%' needs two characters after it. Lowercase hex is accepted as well.
        const int high = at + 2 < text.size() ? HexValue(text[at + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[at + 2]) : -1;
        if (low < 0)
            return false;
        // "%E9" gives the byte 0xE9.
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return true;
}
