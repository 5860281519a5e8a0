#pragma once

#include "discovery/BeaconPacket.h"

// Answer to the wizard's settings; its lists add to what the record holds.
class WIZ_ConfigRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x4a;

    WIZ_ConfigRespPacket() { WIZ_ConfigRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 44;

    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
