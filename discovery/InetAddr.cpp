/*
 * Converts between dotted IPv4 text and 32-bit values in network order. The octets are copied byte
 * for byte, so the value's memory order matches the text's order on any host.
 */
#include "discovery/InetAddr.h"

#include <cstring>

bool ParseDottedQuad(const wxString& text, uint32_t& addr)
{
    uint8_t octets[4];
    size_t part = 0;
    unsigned value = 0;
    size_t digits = 0;
    for (wxString::const_iterator it = text.begin();; ++it) {
        const bool end = it == text.end();
        const wxUniChar c = end ? wxUniChar('.') : *it;
        if (c == '.') {
            if (digits == 0 || part == 4)
                return false;
            octets[part++] = static_cast<uint8_t>(value);
            value = 0;
            digits = 0;
            if (end)
                break;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            value = value * 10 + static_cast<unsigned>(c.GetValue() - '0');
            // Checked after each digit, so "256" fails on its third; three digits are allowed, so
            // "010" passes as 10.
            if (value > 255)
                return false;
            ++digits;
        } else {
            return false;
        }
    }
    if (part != 4)
        return false;
    addr = AddressFromBytes(octets);
    return true;
}

uint32_t InetAddr(const wxString& text)
{
    uint32_t addr = InetAddrNone;
    return ParseDottedQuad(text, addr) ? addr : InetAddrNone;
}

wxString DottedText(uint32_t addr)
{
    wxString text;
    AssignDottedText(text, addr);
    return text;
}

void AssignDottedText(wxString& target, uint32_t addr)
{
    uint8_t o[4];
    AddressToBytes(addr, o);
    // Written out by hand: the formatted print is most of a parse's cost.
    wchar_t text[16];
    // At most 15 characters, four three-digit octets and three dots, which fits the 16-slot
    // buffer.
    size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text[length++] = L'.';
        if (o[i] >= 100)
            text[length++] = static_cast<wchar_t>(L'0' + o[i] / 100);
        if (o[i] >= 10)
            text[length++] = static_cast<wchar_t>(L'0' + o[i] / 10 % 10);
        text[length++] = static_cast<wchar_t>(L'0' + o[i] % 10);
    }
    target.assign(text, length);
}

void AddressToBytes(uint32_t addr, uint8_t* octets)
{
    std::memcpy(octets, &addr, 4);
}

uint32_t AddressFromBytes(const uint8_t* octets)
{
    uint32_t addr;
    std::memcpy(&addr, octets, 4);
    return addr;
}

