#pragma once

#include "discovery/BeaconPacket.h"
#include "discovery/TextPartWriter.h"

// Network settings of port 1; the PPPoE password is encrypted with the
// record's own key. The PPPoE account is what the user typed, or the
// device's own as it reported it, which goes back as it came.
class ConfigNetworkPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x05;

    ConfigNetworkPacket() { ConfigNetworkPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const NAS& record, const uint8_t* localMac,
               TextPartWriter::Origin pppoeAccount = TextPartWriter::Origin::Typed);
};
