#pragma once

#include "discovery/BeaconPacket.h"

// Full-settings request: the new settings of the edit copy, addressed to
// the current device at the address it has now. Refused when a password
// cannot be encrypted with the current device's key.
class ConfigurationPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x03;

    ConfigurationPacket() { ConfigurationPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const NAS& current, const uint8_t* localMac, const NAS& edit);
};
