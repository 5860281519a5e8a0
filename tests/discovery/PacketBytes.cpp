/*
 * Builds expected datagrams for byte-exact test comparisons. The chained appenders collect body
 * bytes in order. Datagram then puts a 12-byte header in front of them, and Of copies a built
 * packet's bytes so they can be compared.
 */
#include "PacketBytes.h"

#include <arpa/inet.h>

#include <cstring>

std::vector<uint8_t> PacketBytes::Of(const BeaconPacket& packet)
{
    return std::vector<uint8_t>(packet.Data(), packet.Data() + packet.Length());
}

PacketBytes& PacketBytes::Byte(uint8_t value)
{
    body.push_back(value);
    return *this;
}

PacketBytes& PacketBytes::Bytes(std::initializer_list<uint8_t> values)
{
    body.insert(body.end(), values);
    return *this;
}

PacketBytes& PacketBytes::Bytes(const uint8_t* values, size_t count)
{
    body.insert(body.end(), values, values + count);
    return *this;
}

PacketBytes& PacketBytes::Text(const std::string& text)
{
    body.insert(body.end(), text.begin(), text.end());
    return *this;
}

PacketBytes& PacketBytes::Address(const char* dotted)
{
    in_addr addr{};
    inet_pton(AF_INET, dotted, &addr);
    return Bytes(reinterpret_cast<const uint8_t*>(&addr), 4);
}

PacketBytes& PacketBytes::HostName(const std::string& name)
{
    std::string field = name;
    // Names longer than 16 bytes are cut and shorter ones are padded with NUL, so the field is
    // always 16 bytes wide.
    field.resize(16, '\0');
    return Text(field);
}

std::vector<uint8_t> PacketBytes::Datagram(uint8_t code, const uint8_t* mac, int length) const
{
    // The length field counts header and body together. An 8-byte body gives 20, written high byte
    // first as 0x00 0x14.
    const size_t size = 12 + body.size();
    const uint16_t field = static_cast<uint16_t>(length < 0 ? size : static_cast<size_t>(length));
    std::vector<uint8_t> datagram = {0x00, 0x42, 0x02, code};
    datagram.insert(datagram.end(), mac, mac + 6);
    datagram.push_back(static_cast<uint8_t>(field >> 8));
    datagram.push_back(static_cast<uint8_t>(field));
    datagram.insert(datagram.end(), body.begin(), body.end());
    return datagram;
}
