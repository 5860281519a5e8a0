#pragma once

#include "discovery/BeaconPacket.h"

// Discovery answer.
class DiscoverRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x02;

    DiscoverRespPacket() { DiscoverRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 45;

    // False, leaving the record untouched, when the length field does not
    // cover the fixed part or exceeds the bytes received.
    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
