/*
 * Lists the machine's Ethernet and wireless adapters by reading the sysfs, procfs and resolver
 * files found under a root folder, while taking addresses from a replaceable source. Scan collects
 * the addresses and name servers once, then walks the interfaces in kernel index order. Describe
 * drops the unsuitable ones and fills in the name, MAC and driver. Only adapters with a carrier
 * get an address and a default gateway. Every adapter gets the same DNS servers. The root and the
 * address source let the whole scan run against a prepared folder tree.
 */
#include "platform/AdapterScanner.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ifaddrs.h>
#include <limits.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ParseMac(const std::string& text, std::array<uint8_t, 6>& mac)
{
    unsigned b[6];
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        return false;
    for (size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<uint8_t>(b[i]);
    return true;
}

// /proc/net/route prints each address as the raw network-order word read
// as a host integer.
std::string RouteAddress(const std::string& hex)
{
    in_addr address{};
    // strtoul rebuilds the same host integer the kernel printed, so storing it back gives the
    // network-order bytes. On little-endian, "0101A8C0" gives 192.168.1.1.
    address.s_addr = static_cast<in_addr_t>(std::strtoul(hex.c_str(), nullptr, 16));
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "0.0.0.0";
}

std::string DottedText(const sockaddr* address)
{
    char text[INET_ADDRSTRLEN];
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? text : "0.0.0.0";
}

bool IsIPv4(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::string BaseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

AdapterScanner::AdapterScanner() : AdapterScanner("/", KernelAddresses) {}

AdapterScanner::AdapterScanner(std::string root, AddressSource addresses)
    : root(root.empty() || root.back() != '/' ? root + "/" : root), addresses(std::move(addresses))
{
}

std::vector<NetworkAdapter> AdapterScanner::Scan() const
{
    const std::vector<InterfaceAddress> known = addresses();
    std::vector<NetworkAdapter> list;
    const std::vector<std::string> dns = NameServers();
    for (const Candidate& candidate : InterfacesInIndexOrder())
    {
        NetworkAdapter adapter;
        if (!Describe(candidate.name, adapter))
            continue;
        if (HasCarrier(candidate.name))
        {
            AddAddress(adapter, known);
            adapter.gateway = DefaultGateway(candidate.name);
        }
        if (!dns.empty())
            adapter.dns1 = dns[0];
        if (dns.size() > 1)
            adapter.dns2 = dns[1];
        list.push_back(adapter);
    }
    return list;
}

std::vector<InterfaceAddress> AdapterScanner::KernelAddresses()
{
    std::vector<InterfaceAddress> list;
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0)
        return list;
    for (const ifaddrs* entry = head; entry; entry = entry->ifa_next)
    {
        // Only IPv4 entries are kept. Interfaces without an address, and the other families, are
        // skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        list.push_back({entry->ifa_name, DottedText(entry->ifa_addr),
                        entry->ifa_netmask ? DottedText(entry->ifa_netmask) : "0.0.0.0"});
    }
    freeifaddrs(head);
    return list;
}

std::vector<AdapterScanner::Candidate> AdapterScanner::InterfacesInIndexOrder() const
{
    std::vector<Candidate> list;
    DIR* dir = opendir((root + "sys/class/net").c_str());
    if (!dir)
        return list;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // An unreadable ifindex reads as 0. Such interfaces sort first.
        list.push_back({std::atoi(ReadLine(NetFile(name, "ifindex")).c_str()), name});
    }
    closedir(dir);
    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        // Ties on the index fall back to the name, so the order does not depend on the directory's
        // listing order.
        return a.index != b.index ? a.index < b.index : a.name < b.name;
    });
    return list;
}

// Keeps only what the devices can be reached through: wired Ethernet (the
// kernel's ARPHRD_ETHER, which virtual Ethernet pairs and bridges are too)
// and 802.11 wireless; loopback and tunnels have other hardware types.
bool AdapterScanner::Describe(const std::string& name, NetworkAdapter& adapter) const
{
    adapter.wireless = Exists(NetFile(name, "wireless")) || Exists(NetFile(name, "phy80211"));
    const bool ethernet = std::atoi(ReadLine(NetFile(name, "type")).c_str()) == ARPHRD_ETHER;
    if (!adapter.wireless && !ethernet)
        return false;
    adapter.name = name;
    // An adapter without a readable hardware address could match the
    // all-zero MAC of any datagram, so it is left out.
    if (!ParseMac(ReadLine(NetFile(name, "address")), adapter.mac))
        return false;
    char driver[PATH_MAX];
    // readlink writes no terminating NUL, so its byte count builds the string. One byte is kept
    // spare. Without a driver link the description is the interface name.
    const ssize_t n = readlink(NetFile(name, "device/driver").c_str(), driver, sizeof driver - 1);
    adapter.description = n > 0 ? BaseName(std::string(driver, static_cast<size_t>(n))) : name;
    return true;
}

// An unplugged adapter keeps a static address (ifupdown, systemd-networkd),
// yet nothing is reached through it: like a disconnected adapter it has no
// address, so it gets no socket and never becomes the local interface. The
// kernel cannot read the carrier of an adapter that is switched off, which
// counts as no carrier too.
bool AdapterScanner::HasCarrier(const std::string& name) const
{
    // Only a line of exactly "1" counts. A missing or unreadable file reads as an empty line.
    return ReadLine(NetFile(name, "carrier")) == "1";
}

void AdapterScanner::AddAddress(NetworkAdapter& adapter, const std::vector<InterfaceAddress>& known) const
{
    for (const InterfaceAddress& address : known)
    {
        // Alias labels such as "eth0:1" count as the adapter "eth0". The first matching entry in
        // the source's order wins, and an adapter with no match keeps its ip and mask unchanged.
        const bool same = address.name == adapter.name || address.name.rfind(adapter.name + ":", 0) == 0;
        if (same)
        {
            adapter.ip = address.ip;
            adapter.mask = address.mask;
            return;
        }
    }
}

std::string AdapterScanner::DefaultGateway(const std::string& name) const
{
    std::ifstream in(root + "proc/net/route");
    std::string line;
    // The first line is the column header and is skipped.
    std::getline(in, line);
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refs, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask))
            continue;
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // A default route has destination 0 and mask 0 with the gateway flag set. The first such
        // line for this interface wins.
        if (iface == name && (flagBits & RTF_GATEWAY) && std::strtoul(destination.c_str(), nullptr, 16) == 0
            && std::strtoul(mask.c_str(), nullptr, 16) == 0)
            return RouteAddress(gateway);
    }
    return "0.0.0.0";
}

// Linux keeps one resolver list for the machine; every adapter reports it.
std::vector<std::string> AdapterScanner::NameServers() const
{
    std::vector<std::string> list;
    std::ifstream in(root + "etc/resolv.conf");
    std::string line;
    // At most two servers are collected. Lines that are not "nameserver", and IPv6 addresses, are
    // skipped, and a missing file gives an empty list.
    while (std::getline(in, line) && list.size() < 2)
    {
        std::istringstream fields(line);
        std::string keyword, address;
        if (fields >> keyword >> address && keyword == "nameserver" && IsIPv4(address))
            list.push_back(address);
    }
    return list;
}

std::string AdapterScanner::NetFile(const std::string& name, const std::string& leaf) const
{
    return root + "sys/class/net/" + name + "/" + leaf;
}

bool AdapterScanner::Exists(const std::string& path) const
{
    struct stat info;
    // Any stat success counts, whether the path is a file, a folder or a link that resolves.
    return stat(path.c_str(), &info) == 0;
}
