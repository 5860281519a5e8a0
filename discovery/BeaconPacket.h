#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NAS;

// The 12-byte header of a datagram as it arrived.
struct BeaconHeader
{
    uint16_t magic = 0;
    uint8_t version = 0;
    uint8_t code = 0;
    uint8_t mac[6] = {};
    uint16_t length = 0;
};

// Base of every request and answer of the device protocol. A request is
// built into the packet's own buffer; an answer is parsed straight from the
// received bytes after its header has been checked.
class BeaconPacket
{
public:
    static constexpr size_t HeaderSize = 12;
    static constexpr size_t BufferSize = 4312;
    static constexpr uint16_t ProtocolMagic = 0x42;
    static constexpr uint8_t ProtocolVersion = 2;

    BeaconPacket();
    virtual ~BeaconPacket();
    BeaconPacket(const BeaconPacket&) = delete;
    BeaconPacket& operator=(const BeaconPacket&) = delete;

    virtual void SetPCode() = 0;

    // Reads the header of received bytes; false when fewer than 12 arrived.
    static bool PeekHeader(const uint8_t* data, size_t count, BeaconHeader& header);

    // The datagram to send: valid only after a builder returned true.
    const uint8_t* Data() const { return buffer.data(); }
    uint16_t Length() const { return length; }
    uint16_t Magic() const { return magic; }
    uint8_t Version() const { return version; }
    uint8_t Code() const { return code; }
    const uint8_t* Mac() const { return mac; }

protected:
    // Appends never write past the buffer: one that would not fit refuses
    // the whole request.
    void AppendBytes(const uint8_t* bytes, size_t count);
    void AppendByte(uint8_t value);
    void AppendAddress(const wxString& dotted);
    void AppendAddress(uint32_t addr);
    void AppendHostName(const wxString& name);
    void AppendText(const std::string& text);
    // The body start of the network-settings and wizard requests.
    void AppendNetworkFixedPart(const NAS& record);
    void Refuse() { refused = true; }

    // Last step of every builder: header MAC and header; false, with nothing
    // sendable, when any step before was refused.
    bool Finish(const uint8_t* localMac);
    void EncodeHeader();

    // Copies the header from received bytes and checks that the length field
    // covers the header and the code's fixed part and no more than arrived.
    bool DecodeHeader(const uint8_t* data, size_t count, size_t fixedPartSize);

    // The answer's text part, valid after DecodeHeader succeeded.
    const uint8_t* TextStart(const uint8_t* data, size_t fixedPartSize) const;
    size_t TextSize(size_t fixedPartSize) const;

    uint8_t code = 0;

private:
    uint8_t* Buffer();

    std::vector<uint8_t> buffer;
    uint16_t length = HeaderSize;
    uint16_t magic = ProtocolMagic;
    uint8_t version = ProtocolVersion;
    uint8_t mac[6] = {};
    bool refused = false;
};
