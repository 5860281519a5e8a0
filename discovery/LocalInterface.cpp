/*
 * Holds the chosen adapter's facts as text and gives its address and mask as network-order values.
 * Both convert through InetAddr, so bad text yields all ones.
 */
#include "discovery/LocalInterface.h"

#include "discovery/AdapterInfo.h"
#include "discovery/InetAddr.h"

#include <algorithm>

// Until an adapter is chosen the header MAC reads "aaaaaa".
LocalInterface::LocalInterface() : mac{'a', 'a', 'a', 'a', 'a', 'a'} {}

void LocalInterface::Take(const AdapterInfo& adapter)
{
    std::copy(adapter.mac, adapter.mac + 6, mac);
    ip = adapter.ip;
    mask = adapter.mask;
    gateway = adapter.gateway;
    dns1 = adapter.dns1;
    dns2 = adapter.dns2;
}

uint32_t LocalInterface::GetIPAddr() const
{
    return InetAddr(ip);
}

uint32_t LocalInterface::GetMaskAddr() const
{
    return InetAddr(mask);
}
