#pragma once

#include "discovery/BeaconPacket.h"

// Network settings of port 1; the PPPoE password is encrypted with the
// record's own key.
class ConfigNetworkPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x05;

    ConfigNetworkPacket() { ConfigNetworkPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const NAS& record, const uint8_t* localMac);
};
