/*
 * Converts the text part's values between wide strings and the locale's narrow bytes, checks
 * whether a narrow value may be sent, and reads and writes the numeric, address, MAC, list and
 * host-name forms. The readers are lenient: malformed input never fails, it just yields zero, a
 * partial value or fewer entries. Each writer produces the form its reader reads back:
 * DecimalAddressText pairs with ReadDecimalAddress, MacPairText with ReadMacPair, and
 * WriteHostNameField with ReadHostNameField.
 */
#include "discovery/ValueForms.h"

#include "discovery/InetAddr.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstring>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips blanks and one sign, as the C library's number readers do.
std::string_view SkipToDigits(std::string_view value, bool& negative)
{
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    negative = false;
    // Only one sign is taken. "+-5" leaves "-5", whose first character is not a digit, so the
    // number reads as 0.
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    return value.substr(i);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Plain ASCII reads the same in every locale the program runs in, so it is
// widened here, in one pass straight into the target, skipping the C
// library's conversion, which costs most of an answer's parse; the target
// keeps its storage when it has room.
void AssignNarrow(wxString& target, std::string_view narrow)
{
    target.resize(narrow.size());
    for (size_t i = 0; i < narrow.size(); ++i) {
        const auto byte = static_cast<unsigned char>(narrow[i]);
        // A NUL or non-ASCII byte discards the characters already written and hands the whole text
        // to the locale conversion instead.
        if (byte == 0 || byte >= 0x80) {
            target = wxString(narrow.data(), wxConvLibc, narrow.size());
            return;
        }
        target[i] = static_cast<wchar_t>(byte);
    }
}

wxString NarrowToWide(std::string_view narrow)
{
    wxString wide;
    AssignNarrow(wide, narrow);
    return wide;
}

bool WideToNarrow(const wxString& wide, std::string& narrow)
{
    narrow.clear();
    if (wide.empty())
        return true;
    const wxScopedCharBuffer buffer = wide.mb_str(wxConvLibc);
    // A conversion failure shows up as an empty buffer. The empty input was already accepted
    // above, so an empty result here always means failure.
    if (buffer.length() == 0 || buffer.data() == nullptr)
        return false;
    narrow.assign(buffer.data(), buffer.length());
    return true;
}

bool IsFieldValue(std::string_view narrow)
{
    return narrow.find_first_of(std::string_view("\t\0\r\n", 4)) == std::string_view::npos;
}

bool IsReportedValue(std::string_view narrow)
{
    return narrow.find_first_of(std::string_view("\t\0", 2)) == std::string_view::npos;
}

int32_t ReadNumber(std::string_view value)
{
    bool negative;
    uint32_t number = 0;
    for (char c : SkipToDigits(value, negative)) {
        if (!IsDigit(c))
            break;
        // The arithmetic is unsigned, so overflow wraps and keeps the low 32 bits. "4294967297"
        // reads as 1.
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    if (negative)
        number = 0u - number;
    return static_cast<int32_t>(number);
}

bool ReadFlag(std::string_view value)
{
    return ReadNumber(value) != 0;
}

uint32_t ReadDecimalAddress(std::string_view value)
{
    bool negative;
    uint64_t number = 0;
    for (char c : SkipToDigits(value, negative)) {
        if (!IsDigit(c))
            break;
        // The clamp keeps the 64-bit accumulator from overflowing on long digit runs. Any value of
        // 2^32 or more lands on the clamp and is rejected below.
        number = std::min<uint64_t>(number * 10u + static_cast<uint64_t>(c - '0'), UINT64_C(0x100000000));
    }
    if (number > 0xffffffffu)
        return InetAddrNone;
    // "16820416" is 0x0100A8C0. Its bytes, lowest first, are 192, 168, 0, 1, and that is the order
    // they go to AddressFromBytes. A sign negates the value modulo 2^32 first.
    uint32_t little = static_cast<uint32_t>(number);
    if (negative)
        little = 0u - little;
    const uint8_t octets[4] = {static_cast<uint8_t>(little), static_cast<uint8_t>(little >> 8),
                               static_cast<uint8_t>(little >> 16), static_cast<uint8_t>(little >> 24)};
    return AddressFromBytes(octets);
}

void ReadMacPair(std::string_view value, uint8_t* mac)
{
    const size_t at = value.find('@');
    const uint32_t a = static_cast<uint32_t>(ReadNumber(value.substr(0, at)));
    // Without '@' the whole text is the first half and the second half is zero. The caller must
    // pass six writable bytes.
    const uint32_t b = at == std::string_view::npos ? 0 : static_cast<uint32_t>(ReadNumber(value.substr(at + 1)));
    const uint32_t halves[2] = {a, b};
    for (int half = 0; half < 2; ++half) {
        // Only the low 24 bits of each half are kept. 1193046 (0x123456) gives the bytes 12 34 56.
        mac[half * 3] = static_cast<uint8_t>(halves[half] >> 16);
        mac[half * 3 + 1] = static_cast<uint8_t>(halves[half] >> 8);
        mac[half * 3 + 2] = static_cast<uint8_t>(halves[half]);
    }
}

std::vector<wxString> ReadList(std::string_view value)
{
    std::vector<wxString> entries;
    AssignList(entries, value);
    return entries;
}

// wxString has no move: the list is sized up front and every entry widened
// in place, so no entry is ever copied.
void AssignList(std::vector<wxString>& entries, std::string_view value)
{
    // The entry count is the number of ';', so "a;b;c" yields "a" and "b" and an empty value
    // yields no entries. Every iteration is therefore sure to find a ';'.
    entries.resize(static_cast<size_t>(std::count(value.begin(), value.end(), ';')));
    for (wxString& entry : entries) {
        const size_t semicolon = value.find(';');
        AssignNarrow(entry, value.substr(0, semicolon));
        value.remove_prefix(semicolon + 1);
    }
}

std::string DecimalAddressText(uint32_t addr)
{
    uint8_t o[4];
    AddressToBytes(addr, o);
    // Mirrors ReadDecimalAddress: byte 0 becomes the lowest byte of the printed number.
    const uint32_t little = uint32_t(o[0]) | uint32_t(o[1]) << 8 | uint32_t(o[2]) << 16 | uint32_t(o[3]) << 24;
    return std::to_string(little);
}

std::string MacPairText(const uint8_t* mac)
{
    const uint32_t a = uint32_t(mac[0]) << 16 | uint32_t(mac[1]) << 8 | mac[2];
    const uint32_t b = uint32_t(mac[3]) << 16 | uint32_t(mac[4]) << 8 | mac[5];
    return std::to_string(a) + "@" + std::to_string(b);
}

void WriteHostNameField(const std::string& narrow, uint8_t* field)
{
    std::memset(field, 0, HostNameFieldSize);
    // The field is zeroed first, so a shorter name is NUL-padded. A name of 16 bytes or more fills
    // the field with no NUL, and anything past 16 bytes is dropped.
    std::memcpy(field, narrow.data(), std::min(narrow.size(), HostNameFieldSize));
}

wxString ReadHostNameField(const uint8_t* field)
{
    // A field with no NUL is read to its full 16 bytes.
    const uint8_t* end = std::find(field, field + HostNameFieldSize, 0);
    return NarrowToWide(std::string_view(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field)));
}
