/*
 * Answer to initialisation; only 8 fixed bytes follow the header before its text part.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Initialisation answer.
class InitSystemRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x08;

    InitSystemRespPacket() { InitSystemRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 8;

    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
