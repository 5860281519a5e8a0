#pragma once

#include "discovery/BeaconPacket.h"

// Login of a user on a device; the password travels as plain text.
class AuthPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x41;

    AuthPacket() { AuthPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    bool Build(const uint8_t* localMac, const NAS& target, const wxString& user, const wxString& password,
               bool shareRequest, bool ftpRequest);
};
