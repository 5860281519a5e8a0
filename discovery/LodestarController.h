#pragma once

#include "discovery/AdapterInfo.h"
#include "discovery/LocalInterface.h"
#include "discovery/NAS.h"
#include "discovery/TextPartWriter.h"
#include "platform/AdapterScanner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

class BeaconPacket;
class ConnectAttempt;
class DatagramSocket;
class ReachabilityTest;
class wxConfigBase;

// Every answering device by its key: the MAC text of a port or of its device
// identifier. Records are held by value and stay where they are until the
// map is emptied.
using NASHashMap = std::unordered_map<wxString, NAS>;

// Set by a full-settings request, used up by the configuration answer of the
// device it was sent to.
extern bool configAnswerExpected;

// The program's only speaker of the device protocol: the local adapters, one
// broadcast socket per usable adapter, the device map, the current device
// and the edit copy. Lives on the GUI thread.
class LodestarController
{
public:
    static constexpr uint16_t Port = 50127;

    // Starts a TCP connect to a device's web port, from a local address or,
    // when that is empty, from wherever the machine's routing leads.
    using Connector =
        std::function<std::unique_ptr<ConnectAttempt>(const std::string& localAddress, const std::string& host)>;

    explicit LodestarController(AdapterScanner scanner = AdapterScanner());
    virtual ~LodestarController();
    LodestarController(const LodestarController&) = delete;
    LodestarController& operator=(const LodestarController&) = delete;

    // The application's configuration, where the remembered device is kept;
    // until it is handed over nothing is written.
    void SetConfig(wxConfigBase* config) { this->config = config; }
    wxConfigBase* GetConfig() const { return config; }

    // How reachability tests connect; tests put in connects whose outcome
    // they decide, so that nothing leaves the machine.
    void SetConnector(Connector connector) { this->connector = std::move(connector); }
    const Connector& GetConnector() const { return connector; }

    void ScanAdapters();
    int UseAdapter(int index);
    int InitSocket();

    void SendGetConfig();
    void SendDiscover();
    // These three return false when the request could not be built (a text
    // too long for the datagram, without a narrow form or holding a TAB, NUL,
    // CR or LF, no device key to encrypt a password with, a password too long
    // for the key, no current device); nothing is sent then.
    bool SendConfiguration(NAS& current, NAS& settings);
    // pppoeAccount: whether the settings' PPPoE account was typed or is the
    // device's own, as it reported it.
    bool SendConfigNetwork(NAS& settings, TextPartWriter::Origin pppoeAccount = TextPartWriter::Origin::Typed);
    // A sent login is awaited until EndLoginWait(), a setup request or the
    // next login.
    bool SendAuth(const wxString& user, const wxString& password, bool shareRequest, bool ftpRequest);
    void EndLoginWait() { loginAnswerExpected = false; }
    // Whether a login answer from this IPv4 address (network order) answers
    // the awaited login: the current device is still the one it went to, and
    // the answer came from one of its addresses. A device on no local subnet
    // answers through a router or relay, from an address not its own.
    bool IsAwaitedLoginAnswer(uint32_t sender) const;
    // False when the request cannot be built or the device's socket is gone,
    // so nothing was sent.
    bool SendWizConfig(NAS& settings);

    NAS* SnapshotCurrent();
    void ClearSelection();
    // The record becomes the current device; key names its entry of the
    // device map, when it is one.
    void SelectNAS(const NAS& record, const wxString& key = wxString());

    // Starts the web-port test of a device; the caller watches it to the end.
    std::unique_ptr<ReachabilityTest> TestConnection(const NAS& record) const;
    bool IsReachable(const wxString& address) const;
    void ChooseActiveIP(NAS& record) const;
    // Chooses the active address of a record that has none yet.
    void GiveActiveIP(NAS& record) const;
    // The reachable-address rule: IP1, else IP2, when on a local subnet.
    wxString ReachableAddress(const NAS& record) const;

    // Counts the times the selection was cleared, so that answers heard
    // before a rediscover are not stored into the new device list.
    unsigned SelectionEpoch() const { return selectionEpoch; }

    // Takes a device off the map, to make room for another one.
    void ForgetDevice(const wxString& key);
    // Counts the devices taken off the map one by one, so that the device
    // list knows a map of the same size may hold other devices.
    unsigned ForgottenDevices() const { return forgottenDevices; }

    std::vector<std::unique_ptr<DatagramSocket>> sockets;
    uint16_t port = Port;
    LocalInterface localInterface;
    NASHashMap allDevices;
    std::vector<AdapterInfo> adapters;
    bool networkAnswerExpected = false;
    // MAC1 text of the device the wizard's network settings went to; only
    // its answer ends the wizard's wait.
    wxString networkAnswerDevice;
    // Set while the wizard waits for its setup to end: only then, and only
    // from the current device, are progress reports and the setup answer
    // taken, so a late or stray answer cannot reach a later run.
    bool setupAnswerExpected = false;
    NAS currentRecord;
    NAS* currentDevice;
    // The key of the device map's entry the current device was taken from
    // (empty for none), which keeps its place however many devices answer.
    wxString currentKey;
    std::unique_ptr<NAS> editDevice;
    // MAC1 text of the device whose configuration answer is awaited.
    wxString configAnswerDevice;
    // The login awaited, and the MAC1 text and addresses of the device it
    // went to.
    bool loginAnswerExpected = false;
    wxString loginAnswerDevice;
    std::vector<uint32_t> loginAnswerAddresses;

private:
    void Broadcast(const BeaconPacket& packet, DatagramSocket* only = nullptr);
    bool IsUsableAdapter(const AdapterInfo& adapter) const;

    AdapterScanner scanner;
    Connector connector;
    wxConfigBase* config = nullptr;
    unsigned selectionEpoch = 0;
    unsigned forgottenDevices = 0;
};
