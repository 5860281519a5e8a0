// Feeds arbitrary datagrams to every answer parser, as a hostile device
// could: a parser must refuse or read them without touching memory it was
// not given.
#include "discovery/AuthRespPacket.h"
#include "discovery/ConfigNetworkRespPacket.h"
#include "discovery/ConfigurationRespPacket.h"
#include "discovery/DiscoverRespPacket.h"
#include "discovery/InitSystemRespPacket.h"
#include "discovery/NAS.h"
#include "discovery/ProgressPacket.h"
#include "discovery/WIZ_ConfigRespPacket.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// A datagram is read into a buffer of the packet size, so no answer is longer.
constexpr size_t LargestDatagram = BeaconPacket::BufferSize;

// Parsing into a record that already holds lists and a second port exercises
// the appending and replacing paths as well.
NAS KnownDevice()
{
    NAS record;
    record.deviceNum = 2;
    record.AddShare("public,rw");
    record.AddUser("admin");
    record.SetPkgInstalled({"media"});
    return record;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > LargestDatagram)
        return -1;
    // An exact-size copy lets the sanitizer see any read past the datagram.
    const std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* bytes = datagram.data();

    BeaconHeader header;
    BeaconPacket::PeekHeader(bytes, size, header);

    NAS record = KnownDevice();
    DiscoverRespPacket().Parse(bytes, size, record);
    ConfigurationRespPacket().Parse(bytes, size, record);
    InitSystemRespPacket().Parse(bytes, size, record);
    ConfigNetworkRespPacket().Parse(bytes, size, record);
    AuthRespPacket().Parse(bytes, size, record);
    WIZ_ConfigRespPacket().Parse(bytes, size, record);
    int progress = 0;
    int stage = 0;
    ProgressPacket().Parse(bytes, size, record, progress, stage);

    const NAS copy(record);
    wxString summary;
    copy.GetInfoText(summary);
    return 0;
}
