/*
 * Request for one device's settings, code 0x91, naming the device by the MAC in its body.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Settings query for one device.
class GetConfigPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x91;

    GetConfigPacket() { GetConfigPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const NAS& target, const uint8_t* localMac);
};
