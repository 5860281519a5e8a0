/*
 * Answer type for the network-settings request, checked against a 44-byte fixed part.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Answer to the network settings.
class ConfigNetworkRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x06;

    ConfigNetworkRespPacket() { ConfigNetworkRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    // Bytes after the header that precede this answer's text part.
    static constexpr size_t FixedPartSize = 44;

    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
