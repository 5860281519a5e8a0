#pragma once

#include <wx/string.h>

#include <cstdint>

// IPv4 addresses are held as 32-bit values in network byte order: in memory
// their bytes are the four octets, first octet first.
constexpr uint32_t InetAddrNone = 0xffffffffu;

// Strict dotted quad: four decimal octets 0-255 and nothing else.
bool ParseDottedQuad(const wxString& text, uint32_t& addr);

// The address of a dotted quad, or InetAddrNone for any other text.
uint32_t InetAddr(const wxString& text);

wxString DottedText(uint32_t addr);
// The same, written into an existing text.
void AssignDottedText(wxString& target, uint32_t addr);

void AddressToBytes(uint32_t addr, uint8_t* octets);
uint32_t AddressFromBytes(const uint8_t* octets);

