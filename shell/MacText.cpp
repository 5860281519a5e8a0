/*
 * Reads a MAC text as six bytes by taking the two hexadecimal digits at each of six fixed
 * positions. The separators between the pairs are never checked. The bytes are replaced only when
 * all six pairs parse.
 */
#include "shell/MacText.h"

namespace {

int HexValue(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool MacTextToBytes(const wxString& text, std::array<std::uint8_t, 6>& bytes)
{
    bytes.fill(0);
    constexpr size_t kMacTextLength = 17;
    if (text.length() < kMacTextLength)
        return false;
    std::array<std::uint8_t, 6> parsed{};
    for (size_t i = 0; i < parsed.size(); ++i) {
        const int high = HexValue(text[3 * i]);
        const int low = HexValue(text[3 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Two digits make one byte, high digit first: "1a" gives 1 * 16 + 10 = 26.
        parsed[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Bytes are copied only once all six pairs parse, so a bad pair leaves the zeros from the
    // fill.
    bytes = parsed;
    return true;
}
