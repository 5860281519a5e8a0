/*
 * Drives the discovery protocol from the GUI side. It scans adapters, opens a datagram socket per
 * usable adapter, and broadcasts each request on all of them or on one. Every Send method builds
 * its packet first and sends nothing when the build is refused. Those that await an answer record
 * the device by its first MAC text and, for logins, which sender addresses may answer. The
 * selected device is a copy held in currentRecord, the edit copy is a separate heap record, and
 * the selection is mirrored in the config under /Selected.
 */
#include "discovery/LodestarController.h"

#include "discovery/InetAddr.h"
#include "discovery/IsSameSubnet.h"
#include "discovery/ReachabilityTest.h"
#include "discovery/AuthPacket.h"
#include "discovery/ConfigNetworkPacket.h"
#include "discovery/ConfigurationPacket.h"
#include "discovery/DiscoverPacket.h"
#include "discovery/GetConfigPacket.h"
#include "discovery/WIZ_ConfigPacket.h"
#include "platform/ConnectProbe.h"
#include "platform/DatagramSocket.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <wx/confbase.h>
#include <wx/log.h>

// Has external linkage, unlike the names below; SendConfiguration sets it true.
bool configAnswerExpected = false;

namespace
{

const char* const BroadcastAddress = "255.255.255.255";
const wxString NoAddress = "0.0.0.0";
const wxString Loopback = "127.0.0.1";
const wxString SelectedGroup = "/Selected";

std::unique_ptr<ConnectAttempt> ConnectToWebPort(const std::string& localAddress, const std::string& host)
{
    return std::make_unique<ConnectProbe>(localAddress, host, ReachabilityTest::WebPort,
                                          std::chrono::seconds(ReachabilityTest::LimitSeconds));
}

} // namespace

// currentDevice starts at the empty currentRecord, so it is non-null until ClearSelection.
// Adapters are scanned here, but no socket opens until UseAdapter.
LodestarController::LodestarController(AdapterScanner scanner)
    : currentDevice(&currentRecord), editDevice(std::make_unique<NAS>()), scanner(std::move(scanner)),
      connector(ConnectToWebPort)
{
    allDevices.reserve(100);
    ScanAdapters();
}

LodestarController::~LodestarController() = default;

void LodestarController::ScanAdapters()
{
    // Earlier entries are dropped, so adapter indices from a previous scan no longer hold.
    adapters.clear();
    for (const NetworkAdapter& adapter : scanner.Scan())
        adapters.emplace_back(adapter);
}

int LodestarController::UseAdapter(int index)
{
    // at() throws for an index out of range, a negative one included, since the cast makes it
    // huge.
    localInterface.Take(adapters.at(static_cast<size_t>(index)));
    return InitSocket();
}

int LodestarController::InitSocket()
{
    // Opens a socket on every usable adapter, not only the chosen one. A socket that reports an
    // error is logged and skipped, and the result is 0 whatever happened.
    for (const AdapterInfo& adapter : adapters)
    {
        if (!IsUsableAdapter(adapter))
            continue;
        auto socket = std::make_unique<DatagramSocket>(adapter.adapterName.ToStdString(), port);
        if (socket->LastError() != 0)
        {
            wxLogMessage("Error at wxDatagramSocket(): %d", socket->LastError());
            continue;
        }
        socket->Notify(false);
        sockets.push_back(std::move(socket));
    }
    return 0;
}

bool LodestarController::IsUsableAdapter(const AdapterInfo& adapter) const
{
    return adapter.ip != NoAddress && adapter.ip != Loopback;
}

void LodestarController::Broadcast(const BeaconPacket& packet, DatagramSocket* only)
{
    for (const auto& socket : sockets)
    {
        // Given only, every other socket is skipped; a pointer not among the sockets sends
        // nothing.
        if (only && socket.get() != only)
            continue;
        socket->Notify(true);
        socket->SendTo(BroadcastAddress, port, packet.Data(), packet.Length());
    }
}

void LodestarController::SendGetConfig()
{
    if (!currentDevice)
        return;
    GetConfigPacket packet;
    if (packet.Build(*currentDevice, localInterface.mac))
        Broadcast(packet);
}

void LodestarController::SendDiscover()
{
    DiscoverPacket packet;
    if (packet.Build(localInterface.mac, localInterface.GetIPAddr(), localInterface.GetMaskAddr()))
        Broadcast(packet);
}

bool LodestarController::SendConfiguration(NAS& current, NAS& settings)
{
    // Without the device's key the passwords cannot be encrypted, and no
    // request goes out half built.
    ConfigurationPacket packet;
    if (!packet.Build(current, localInterface.mac, settings))
        return false;
    // The awaited device is named by the first MAC of the current argument, read as text.
    configAnswerExpected = true;
    configAnswerDevice = current.GetMAC1String();
    Broadcast(packet);
    // The send mark goes on the selected device, which need not be the record passed as current.
    if (currentDevice)
    {
        currentDevice->status = 0;
        currentDevice->configSentTime = std::time(nullptr);
    }
    return true;
}

bool LodestarController::SendConfigNetwork(NAS& settings, TextPartWriter::Origin pppoeAccount)
{
    ConfigNetworkPacket packet;
    if (!packet.Build(settings, localInterface.mac, pppoeAccount))
        return false;
    // No answer flag is set here; only the device to expect is remembered.
    networkAnswerDevice = settings.GetMAC1String();
    Broadcast(packet);
    return true;
}

bool LodestarController::SendAuth(const wxString& user, const wxString& password, bool shareRequest,
                                  bool ftpRequest)
{
    if (!currentDevice)
        return false;
    AuthPacket packet;
    if (!packet.Build(localInterface.mac, *currentDevice, user, password, shareRequest, ftpRequest))
        return false;
    loginAnswerExpected = true;
    loginAnswerDevice = currentDevice->GetMAC1String();
    loginAnswerAddresses.clear();
    for (const wxString& address : {currentDevice->GetIP1(), currentDevice->GetIP2()})
        if (address != NoAddress && IsReachable(address))
            loginAnswerAddresses.push_back(InetAddr(address));
    Broadcast(packet);
    return true;
}

bool LodestarController::IsAwaitedLoginAnswer(uint32_t sender) const
{
    // An answer counts only while a login waits and the selected device is still the one asked.
    // With no address listed, any sender is accepted; otherwise sender must equal a listed
    // network-order value.
    if (!loginAnswerExpected || !currentDevice || currentDevice->GetMAC1String() != loginAnswerDevice)
        return false;
    return loginAnswerAddresses.empty()
           || std::find(loginAnswerAddresses.begin(), loginAnswerAddresses.end(), sender)
                  != loginAnswerAddresses.end();
}

bool LodestarController::SendWizConfig(NAS& settings)
{
    // The wizard request leaves only through the socket that discovered the device; if that socket
    // is not among them, nothing is sent and the result is false.
    for (const auto& socket : sockets)
    {
        if (socket.get() != settings.discoverySocket)
            continue;
        WIZ_ConfigPacket packet;
        if (!packet.Build(settings, localInterface.mac))
            return false;
        // The setup's answer shares the result field with a login's.
        EndLoginWait();
        Broadcast(packet, socket.get());
        return true;
    }
    return false;
}

NAS* LodestarController::SnapshotCurrent()
{
    // Needs a selected device, since it copies *currentDevice. It replaces any earlier edit copy,
    // so pointers returned before no longer hold.
    editDevice = std::make_unique<NAS>(*currentDevice);
    return editDevice.get();
}

void LodestarController::ClearSelection()
{
    // Each clear bumps selectionEpoch; the stored selection is deleted and flushed only when
    // present.
    ++selectionEpoch;
    if (config && config->HasGroup(SelectedGroup))
    {
        config->DeleteGroup(SelectedGroup);
        config->Flush();
    }
    currentDevice = nullptr;
    currentKey.clear();
}

void LodestarController::ForgetDevice(const wxString& key)
{
    // Counts only keys that were actually present.
    if (allDevices.erase(key) != 0)
        ++forgottenDevices;
}

void LodestarController::SelectNAS(const NAS& record, const wxString& key)
{
    // The record is copied, so later changes to its map entry do not reach the current device. An
    // active address is then chosen if it lacks one, and the MAC and model are saved.
    currentRecord = record;
    currentDevice = &currentRecord;
    currentKey = key;
    GiveActiveIP(currentRecord);
    if (!config)
        return;
    config->Write("/Selected/MAC1", currentRecord.GetMAC1String());
    config->Write("/Selected/ModelID", currentRecord.GetModID());
    config->Flush();
}

bool LodestarController::IsReachable(const wxString& address) const
{
    for (const AdapterInfo& adapter : adapters)
        if (IsUsableAdapter(adapter) && IsSameSubnet(adapter.ip, address, adapter.mask))
            return true;
    return false;
}

wxString LodestarController::ReachableAddress(const NAS& record) const
{
    // Tries IP1, then IP2, on a local subnet; with neither it falls back to IP1, reachable or not.
    if (record.GetIP1() != NoAddress && IsReachable(record.GetIP1()))
        return record.GetIP1();
    if (record.GetIP2() != NoAddress && IsReachable(record.GetIP2()))
        return record.GetIP2();
    return record.GetIP1();
}

// The device map keeps some answers' records as they came, without an active
// address; the current device's tools need one to form its web address.
void LodestarController::GiveActiveIP(NAS& record) const
{
    if (record.GetActiveIP().empty())
        ChooseActiveIP(record);
}

void LodestarController::ChooseActiveIP(NAS& record) const
{
    const uint32_t local = localInterface.GetIPAddr() & localInterface.GetMaskAddr();
    const uint32_t mask = localInterface.GetMaskAddr();
    const bool in1 = (InetAddr(record.GetIP1()) & mask) == local;
    const bool in2 = (InetAddr(record.GetIP2()) & mask) == local;
    record.SetActiveIP(in2 && !in1 ? record.GetIP2() : record.GetIP1());
}

// On a local subnet the connect leaves from that adapter. A device on no
// local subnet (a new one still at a factory address, or one behind a router)
// is tried through the machine's own routing: binding to one of its own
// addresses would fail whatever the device does.
std::unique_ptr<ReachabilityTest> LodestarController::TestConnection(const NAS& record) const
{
    wxString host = record.GetURL();
    host.Replace("http://", "");
    wxString localAddress;
    for (const AdapterInfo& adapter : adapters)
    {
        if (IsUsableAdapter(adapter) && IsSameSubnet(adapter.ip, host, adapter.mask))
        {
            localAddress = adapter.ip;
            break;
        }
    }
    return std::make_unique<ReachabilityTest>(record.GetURL(),
                                              connector(localAddress.ToStdString(), host.ToStdString()));
}
