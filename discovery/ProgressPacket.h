/*
 * Declares the progress answer's parser. The constructor stamps code 0x09 by naming its own
 * SetPCode, a call that does not depend on dispatch.
 */
#pragma once

#include "discovery/BeaconPacket.h"

// Progress of the wizard's setup: percent and stage (1-7).
class ProgressPacket : public BeaconPacket
{
public:
    static constexpr uint8_t PacketCode = 0x09;

    ProgressPacket() { ProgressPacket::SetPCode(); }
    void SetPCode() override { code = PacketCode; }

    static constexpr size_t FixedPartSize = 9;

    bool Parse(const uint8_t* data, size_t count, NAS& record, int& progress, int& stage);
};
