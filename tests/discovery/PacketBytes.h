#pragma once

#include "discovery/BeaconPacket.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Datagrams written out byte by byte for exact comparisons.
class PacketBytes
{
public:
    static std::vector<uint8_t> Of(const BeaconPacket& packet);

    PacketBytes& Byte(uint8_t value);
    PacketBytes& Bytes(std::initializer_list<uint8_t> values);
    PacketBytes& Bytes(const uint8_t* values, size_t count);
    PacketBytes& Text(const std::string& text);
    // Four address bytes from dotted text.
    PacketBytes& Address(const char* dotted);
    // A host-name field: the name, NUL-padded to 16 bytes.
    PacketBytes& HostName(const std::string& name);

    // The datagram of these body bytes behind a header whose length field
    // covers them; `length` overrides the field for malformed answers.
    std::vector<uint8_t> Datagram(uint8_t code, const uint8_t* mac, int length = -1) const;

private:
    std::vector<uint8_t> body;
};
