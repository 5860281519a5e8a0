/*
 * Builds and reads what all packets share: a header (bytes 0-11) of big-endian magic, version,
 * code, six-byte MAC and big-endian total length, then a fixed part and a text part. Requests
 * append fields through AppendBytes, and any field that does not fit or fails conversion sets
 * refused; Finish then either writes the header or cuts the packet back to a zeroed one. Answers
 * are read straight from the received bytes: DecodeHeader copies the header into the members and
 * checks the length, then TextStart and TextSize locate the text.
 */
#include "discovery/BeaconPacket.h"

#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/ValueForms.h"

#include <cstring>

namespace
{

uint16_t BigEndian16(const uint8_t* bytes)
{
    // E.g. the bytes 0x12 0x34 give 0x1234.
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void PutBigEndian16(uint16_t value, uint8_t* bytes)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

} // namespace

// Answers are parsed from the received bytes and never touch the buffer, so
// it is only made for a request: a parse then costs no large allocation.
BeaconPacket::BeaconPacket() = default;

BeaconPacket::~BeaconPacket() = default;

bool BeaconPacket::PeekHeader(const uint8_t* data, size_t count, BeaconHeader& header)
{
    if (count < HeaderSize)
        return false;
    header.magic = BigEndian16(data);
    header.version = data[2];
    header.code = data[3];
    std::memcpy(header.mac, data + 4, sizeof header.mac);
    header.length = BigEndian16(data + 10);
    return true;
}

void BeaconPacket::AppendBytes(const uint8_t* bytes, size_t count)
{
    // Once refused, every later append is ignored. The check subtracts length from BufferSize
    // instead of adding count to length, so a huge count cannot wrap.
    if (refused || count > BufferSize - length) {
        refused = true;
        return;
    }
    std::memcpy(Buffer() + length, bytes, count);
    length = static_cast<uint16_t>(length + count);
}

void BeaconPacket::AppendByte(uint8_t value)
{
    AppendBytes(&value, 1);
}

void BeaconPacket::AppendAddress(const wxString& dotted)
{
    AppendAddress(InetAddr(dotted));
}

void BeaconPacket::AppendAddress(uint32_t addr)
{
    uint8_t octets[4];
    AddressToBytes(addr, octets);
    AppendBytes(octets, sizeof octets);
}

void BeaconPacket::AppendHostName(const wxString& name)
{
    std::string narrow;
    // A name that cannot be converted or is not a valid field value refuses the packet, and the
    // append below then writes nothing.
    if (!WideToNarrow(name, narrow) || !IsFieldValue(narrow))
        refused = true;
    uint8_t field[HostNameFieldSize];
    WriteHostNameField(narrow, field);
    AppendBytes(field, sizeof field);
}

void BeaconPacket::AppendText(const std::string& text)
{
    AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void BeaconPacket::AppendNetworkFixedPart(const NAS& record)
{
    // Order: MAC1, DHCP flag, fixed-width host name, IP, mask, gateway, DNS-from-DHCP flag, DNS1,
    // DNS2.
    AppendBytes(record.mac1, MacSize);
    AppendByte(record.lan1Dhcp);
    AppendHostName(record.hostName);
    AppendAddress(record.ip1);
    AppendAddress(record.mask1);
    AppendAddress(record.gateway1);
    AppendByte(record.dnsFromDhcp);
    AppendAddress(record.dns1);
    AppendAddress(record.dns2);
}

bool BeaconPacket::Finish(const uint8_t* localMac)
{
    // A refused packet keeps only a zeroed header, so none of the fields appended before the
    // failure remain.
    if (refused) {
        length = HeaderSize;
        std::memset(Buffer(), 0, HeaderSize);
        return false;
    }
    // The local MAC and the final length enter the header only on success.
    std::memcpy(mac, localMac, sizeof mac);
    EncodeHeader();
    return true;
}

void BeaconPacket::EncodeHeader()
{
    uint8_t* header = Buffer();
    PutBigEndian16(magic, header);
    header[2] = version;
    header[3] = code;
    std::memcpy(header + 4, mac, sizeof mac);
    PutBigEndian16(length, header + 10);
}

uint8_t* BeaconPacket::Buffer()
{
    if (buffer.empty())
        buffer.resize(BufferSize);
    return buffer.data();
}

bool BeaconPacket::DecodeHeader(const uint8_t* data, size_t count, size_t fixedPartSize)
{
    BeaconHeader header;
    if (!PeekHeader(data, count, header))
        return false;
    magic = header.magic;
    version = header.version;
    code = header.code;
    std::memcpy(mac, header.mac, sizeof mac);
    length = header.length;
    // Accepts a declared length only if it covers the header and fixed part and does not exceed
    // the bytes received. TextStart and TextSize rely on this, so call them only after this
    // returned true with the same fixedPartSize.
    return length >= HeaderSize + fixedPartSize && length <= count;
}

const uint8_t* BeaconPacket::TextStart(const uint8_t* data, size_t fixedPartSize) const
{
    return data + HeaderSize + fixedPartSize;
}

size_t BeaconPacket::TextSize(size_t fixedPartSize) const
{
    return length - HeaderSize - fixedPartSize;
}
