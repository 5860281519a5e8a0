/*
 * Encodes bytes as Base64 text with '=' padding and decodes it with a writer bounded by capacity;
 * SextetOf maps the Base64Chars alphabet back to its values.
 */
#include "discovery/Base64.h"

const char* const Base64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace
{

int SextetOf(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v >= 'A' && v <= 'Z')
        return static_cast<int>(v - 'A');
    if (v >= 'a' && v <= 'z')
        return static_cast<int>(v - 'a') + 26;
    if (v >= '0' && v <= '9')
        return static_cast<int>(v - '0') + 52;
    if (v == '+')
        return 62;
    if (v == '/')
        return 63;
    return -1;
}

} // namespace

std::string Base64Encode(const uint8_t* bytes, size_t count)
{
    std::string text;
    // Each started group of 3 bytes gives 4 characters, e.g. 5 bytes reserve (7 / 3) * 4 = 8.
    text.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        text += Base64Chars[group >> 18];
        text += Base64Chars[(group >> 12) & 63];
        text += Base64Chars[(group >> 6) & 63];
        text += Base64Chars[group & 63];
    }
    const size_t rest = count - i;
    if (rest == 0)
        return text;
    // One leftover byte gives two characters and "==", two give three and "=", e.g. the single
    // byte 0x4D gives "TQ==".
    const uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    text += Base64Chars[group >> 18];
    text += Base64Chars[(group >> 12) & 63];
    text += rest == 2 ? Base64Chars[(group >> 6) & 63] : '=';
    text += '=';
    return text;
}

size_t Base64Decode(const wxString& text, uint8_t* out, size_t capacity)
{
    size_t written = 0;
    uint32_t group = 0;
    int pending = 0;
    auto put = [&](uint8_t byte) {
        if (written < capacity)
            out[written++] = byte;
    };
    for (wxUniChar c : text) {
        const int sextet = SextetOf(c);
        // Stops at the first character outside the alphabet, '=' included, or once the output is
        // full.
        if (sextet < 0 || written >= capacity)
            break;
        group = group << 6 | static_cast<uint32_t>(sextet);
        if (++pending == 4) {
            put(static_cast<uint8_t>(group >> 16));
            put(static_cast<uint8_t>(group >> 8));
            put(static_cast<uint8_t>(group));
            group = 0;
            pending = 0;
        }
    }
    // Two leftover sextets hold 12 bits, the top 8 of which form one byte; three hold 18 bits,
    // which form two bytes; a single sextet gives none.
    if (pending == 2) {
        put(static_cast<uint8_t>(group >> 4));
    } else if (pending == 3) {
        put(static_cast<uint8_t>(group >> 10));
        put(static_cast<uint8_t>(group >> 2));
    }
    return written;
}

std::vector<uint8_t> Base64Decode(const wxString& text)
{
    // About 3 bytes per 4 characters plus 3 spare; then trimmed to the count actually written.
    std::vector<uint8_t> bytes(text.length() * 3 / 4 + 3);
    bytes.resize(Base64Decode(text, bytes.data(), bytes.size()));
    return bytes;
}
