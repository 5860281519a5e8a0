#pragma once

#include "platform/NetworkAdapter.h"

#include <functional>
#include <string>
#include <vector>

// One IPv4 address of an interface as the kernel lists it; alias labels
// such as "eth0:1" belong to the interface before the colon.
struct InterfaceAddress
{
    std::string name;
    std::string ip;
    std::string mask;
};

// Lists the Ethernet and IEEE 802.11 adapters in the kernel's interface-index
// order, with the facts the discovery needs; one without carrier is listed
// without an address. The kernel's files are read
// below a root folder and the addresses come from an injected source, so a
// test can describe any machine without touching the real one.
class AdapterScanner
{
public:
    using AddressSource = std::function<std::vector<InterfaceAddress>()>;

    // The running system: files under "/", addresses from getifaddrs.
    AdapterScanner();
    AdapterScanner(std::string root, AddressSource addresses);

    std::vector<NetworkAdapter> Scan() const;

    static std::vector<InterfaceAddress> KernelAddresses();

private:
    struct Candidate
    {
        int index;
        std::string name;
    };

    std::vector<Candidate> InterfacesInIndexOrder() const;
    bool Describe(const std::string& name, NetworkAdapter& adapter) const;
    bool HasCarrier(const std::string& name) const;
    void AddAddress(NetworkAdapter& adapter, const std::vector<InterfaceAddress>& addresses) const;
    std::string DefaultGateway(const std::string& name) const;
    std::vector<std::string> NameServers() const;
    std::string NetFile(const std::string& name, const std::string& leaf) const;
    bool Exists(const std::string& path) const;

    std::string root;
    AddressSource addresses;
};
