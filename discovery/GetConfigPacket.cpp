/*
 * Settings query body: the target's first-port MAC alone.
 */
#include "discovery/GetConfigPacket.h"

#include "discovery/NAS.h"

bool GetConfigPacket::Build(const NAS& target, const uint8_t* localMac)
{
    AppendBytes(target.mac1, MacSize);
    return Finish(localMac);
}
