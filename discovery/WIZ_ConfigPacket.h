#pragma once

#include "discovery/BeaconPacket.h"

// Everything the initialization wizard sets, in one request.
class WIZ_ConfigPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x49;

    WIZ_ConfigPacket() { WIZ_ConfigPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const NAS& record, const uint8_t* localMac);
};
