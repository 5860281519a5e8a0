#pragma once

#include "discovery/BeaconPacket.h"

// Discovery request: the local interface's address and mask.
class DiscoverPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x01;

    DiscoverPacket() { DiscoverPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    // Addresses in network byte order.
    bool Build(const uint8_t* localMac, uint32_t ipAddr, uint32_t maskAddr);
};
