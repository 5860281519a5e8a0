#pragma once

// Raw answers as a device puts them on the wire, written here byte by byte
// so that the dispatch tests do not lean on the program's own codec.

#include <array>
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace answer
{

using Bytes = std::vector<uint8_t>;
using Mac = std::array<uint8_t, 6>;

inline Mac MacOf(const std::string& text)
{
    Mac mac{};
    unsigned b[6] = {};
    std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<uint8_t>(b[i]);
    return mac;
}

inline void Append(Bytes& bytes, const Mac& mac)
{
    bytes.insert(bytes.end(), mac.begin(), mac.end());
}

inline void AppendAddress(Bytes& bytes, const std::string& dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted.c_str(), &address);
    const auto* octets = reinterpret_cast<const uint8_t*>(&address.s_addr);
    bytes.insert(bytes.end(), octets, octets + 4);
}

inline void AppendHostName(Bytes& bytes, const std::string& name)
{
    std::string field = name.substr(0, 16);
    field.resize(16, '\0');
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// "A@B": the first and last three bytes as big-endian numbers.
inline std::string MacPair(const std::string& text)
{
    const Mac m = MacOf(text);
    const unsigned a = (m[0] << 16) | (m[1] << 8) | m[2];
    const unsigned b = (m[3] << 16) | (m[4] << 8) | m[5];
    return std::to_string(a) + "@" + std::to_string(b);
}

// The address's network-order bytes read as a little-endian number.
inline std::string DecimalAddress(const std::string& dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted.c_str(), &address);
    const auto* o = reinterpret_cast<const uint8_t*>(&address.s_addr);
    return std::to_string(o[0] + (o[1] << 8) + (o[2] << 16) + (static_cast<uint32_t>(o[3]) << 24));
}

// Header, body and text; the length field covers them all unless told
// otherwise.
inline Bytes Packet(uint8_t code, uint8_t version, const Mac& headerMac, const Bytes& body,
                    const std::string& text, int lengthDelta = 0)
{
    Bytes bytes = {0x00, 0x42, version, code};
    Append(bytes, headerMac);
    const int length = static_cast<int>(12 + body.size() + text.size()) + lengthDelta;
    bytes.push_back(static_cast<uint8_t>((length >> 8) & 0xff));
    bytes.push_back(static_cast<uint8_t>(length & 0xff));
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

struct Device
{
    std::string mac1 = "02:4c:10:00:00:01";
    uint8_t status = 1;
    std::string hostName = "simdev";
    std::string ip1 = "192.0.2.10";
    std::string mask1 = "255.255.255.0";
    std::string gateway1 = "192.0.2.1";
    std::string text;
};

// The fixed part every answer with network settings starts with: MAC1,
// status, DHCP flag, host name and port 1's address, mask and gateway. The
// discovery answer adds a DNS-from-DHCP byte before the two DNS servers.
inline Bytes NetworkFixedPart(const Device& d, bool withDnsFromDhcp)
{
    Bytes body;
    Append(body, MacOf(d.mac1));
    body.push_back(d.status);
    body.push_back(0);
    AppendHostName(body, d.hostName);
    AppendAddress(body, d.ip1);
    AppendAddress(body, d.mask1);
    AppendAddress(body, d.gateway1);
    if (withDnsFromDhcp)
        body.push_back(0);
    AppendAddress(body, "192.0.2.1");
    AppendAddress(body, "0.0.0.0");
    return body;
}

inline Bytes Discovery(const Device& d, uint8_t version, const Mac& headerMac)
{
    return Packet(0x02, version, headerMac, NetworkFixedPart(d, true), d.text);
}

// Configuration, network-settings and wizard answers.
inline Bytes Settings(uint8_t code, const Device& d, uint8_t version, const Mac& headerMac)
{
    return Packet(code, version, headerMac, NetworkFixedPart(d, false), d.text);
}

inline Bytes Progress(const Device& d, uint8_t percent, uint8_t stage, const Mac& headerMac)
{
    Bytes body;
    Append(body, MacOf(d.mac1));
    body.push_back(d.status);
    body.push_back(percent);
    body.push_back(stage);
    return Packet(0x09, 2, headerMac, body, "");
}

inline Bytes Login(const std::string& text, const Mac& headerMac)
{
    return Packet(0x42, 2, headerMac, {}, text);
}

} // namespace answer
