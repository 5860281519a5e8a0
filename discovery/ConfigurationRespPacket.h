/*
 * Answer type carrying a device's full settings, with the same 44-byte fixed part as the
 * network-settings answer.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Answer with the full settings.
class ConfigurationRespPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x04;

    ConfigurationRespPacket() { ConfigurationRespPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 44;

    bool Parse(const uint8_t* data, size_t count, NAS& record);
};
