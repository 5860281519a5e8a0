/*
 * Discovery request body: the local address, then its mask, then the header.
 */
#include "discovery/DiscoverPacket.h"

bool DiscoverPacket::Build(const uint8_t* localMac, uint32_t ipAddr, uint32_t maskAddr)
{
    AppendAddress(ipAddr);
    AppendAddress(maskAddr);
    return Finish(localMac);
}
