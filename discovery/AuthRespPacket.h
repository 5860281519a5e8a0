/*
 * With a FixedPartSize of 0, Parse reads the text from the first byte after the header.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Login answer: text only.
class AuthRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x42;

    AuthRespPacket() { AuthRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 0;

    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
