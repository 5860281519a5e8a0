/*
 * Builds an AdapterInfo, either empty with a zeroed MAC or by copying each text field and the MAC
 * bytes of a NetworkAdapter.
 */
#include "discovery/AdapterInfo.h"

#include "platform/NetworkAdapter.h"

#include <algorithm>

AdapterInfo::AdapterInfo() : mac{} {}

AdapterInfo::AdapterInfo(const NetworkAdapter& adapter)
    : adapterName(adapter.name), ip(adapter.ip), mask(adapter.mask), mac{}, gateway(adapter.gateway),
      dns1(adapter.dns1), dns2(adapter.dns2), description(adapter.description)
{
    std::copy(adapter.mac.begin(), adapter.mac.end(), mac);
}
