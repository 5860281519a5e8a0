// Feeds a hostile device's datagrams, one after another, through the whole
// answer dispatch: header checks, parsing, the device map, the remembered
// device and the waits for reachability tests. Nothing here opens a socket:
// the controller never makes one, and its reachability connects are
// scripted from the input.
//
// Input: an 8-byte prelude, then frames.
//   prelude[0]    gates and observer answers (the Gate bits below)
//   prelude[1..6] the device MAC that is remembered and whose configuration
//                 answer is awaited
//   prelude[7]    connect script: for each attempt in turn, two bits of
//                 outcome and, from the high nibble, how many checks stay
//                 pending first
//   frame         control byte (Frame bits), 2-byte big-endian length, bytes
//                 (a short last frame takes what is left)
#include "discovery/AdapterInfo.h"
#include "discovery/DispatchObserver.h"
#include "discovery/LodestarController.h"
#include "discovery/LodestarSocketHandler.h"
#include "discovery/NAS.h"
#include "platform/AdapterScanner.h"
#include "platform/ConnectAttempt.h"
#include "platform/NetworkAdapter.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace
{

enum Gate : uint8_t
{
    ConfigAnswerExpected = 0x01,
    NetworkAnswerExpected = 0x02,
    RememberDevice = 0x04,
    StoredJobAddress = 0x08,
    AllCustomers = 0x10,
    AutoSelect = 0x20,
    WizardPages = 0x40,
    PasswordChange = 0x80,
};

enum Frame : uint8_t
{
    // Low two bits: 0 keeps the header MAC, 1-3 put in that adapter's MAC.
    AddresseeMask = 0x03,
    Rediscover = 0x04,
    RearmConfigAnswer = 0x08,
    ToggleNetworkAnswer = 0x10,
    ToggleSetupAnswer = 0x20,
};

constexpr size_t PreludeSize = 8;
constexpr size_t FrameHeadSize = 3;
constexpr size_t HeaderMacOffset = 4;
// Enough rounds for every scripted connect to end, so the queue drains.
constexpr int DrainRounds = 20;

// Two adapters with addresses and one disconnected; the first MAC is the one
// the seed corpus addresses.
std::vector<AdapterInfo> FixedAdapters()
{
    NetworkAdapter lan;
    lan.name = "fz0";
    lan.mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    lan.ip = "192.0.2.1";
    lan.mask = "255.255.255.0";
    lan.gateway = "192.0.2.254";
    NetworkAdapter wlan;
    wlan.name = "fz1";
    wlan.mac = {0x02, 0x4c, 0x53, 0x00, 0x00, 0x02};
    wlan.ip = "198.51.100.1";
    wlan.mask = "255.255.255.0";
    wlan.wireless = true;
    NetworkAdapter unplugged;
    unplugged.name = "fz2";
    unplugged.mac = {0x02, 0x4c, 0x53, 0x00, 0x00, 0x03};
    return {AdapterInfo(lan), AdapterInfo(wlan), AdapterInfo(unplugged)};
}

// A connect whose outcome the input decided, after some pending checks.
class ScriptedAttempt : public ConnectAttempt
{
public:
    ScriptedAttempt(Outcome outcome, int pendingChecks) : outcome(outcome), pendingChecks(pendingChecks) {}

    Outcome Check() override
    {
        if (pendingChecks > 0)
        {
            --pendingChecks;
            return Outcome::Pending;
        }
        return outcome;
    }
    int Error() const override { return outcome == Outcome::Refused ? ECONNREFUSED : ETIMEDOUT; }

private:
    Outcome outcome;
    int pendingChecks;
};

LodestarController::Connector ScriptedConnector(uint8_t script)
{
    auto attempts = std::make_shared<unsigned>(0);
    return [script, attempts](const std::string& localAddress, const std::string& host) {
        static const ConnectAttempt::Outcome Outcomes[] = {
            ConnectAttempt::Outcome::Connected, ConnectAttempt::Outcome::Refused,
            ConnectAttempt::Outcome::Failed, ConnectAttempt::Outcome::Failed};
        // The texts are read so that the sanitizers see what the dispatch built.
        volatile size_t touched = localAddress.size() + host.size();
        (void)touched;
        const unsigned n = (*attempts)++;
        const int pending = ((script >> 4) >> (n % 4)) & 1 ? static_cast<int>(n % 3) + 1 : 0;
        return std::make_unique<ScriptedAttempt>(Outcomes[(script >> (2 * (n % 2))) & 3], pending);
    };
}

// Answers the dispatch's questions from the input and reads what it is told.
class ScriptedObserver : public DispatchObserver
{
public:
    explicit ScriptedObserver(uint8_t gates) : gates(gates) {}

    void FillDeviceList() override {}
    bool IsAutoSelectOn() const override { return gates & AutoSelect; }
    void UpdateInfo() override {}
    void ShowMainWindow() override {}
    void OnNetworkSetSucceeded(const NAS& answer) override
    {
        wxString text;
        answer.GetInfoText(text);
        Read(text);
    }
    void OnNetworkSetFailed() override {}
    bool HasWizardPages() const override { return gates & WizardPages; }
    bool IsPasswordChangeRequested() const override { return gates & PasswordChange; }
    void SetProgress(int) override {}
    void SetStatusText(const wxString& text) override { Read(text); }
    void ResetProgressTicks() override {}
    void UpdateDeviceIP(const wxString& mac, const wxString& ip) override
    {
        Read(mac);
        Read(ip);
    }

private:
    static void Read(const wxString& text)
    {
        volatile size_t size = text.utf8_str().length();
        (void)size;
    }

    uint8_t gates;
};

// Formats every log message, as the program would, and shows none.
class SilentLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        volatile size_t size = message.length();
        (void)size;
    }
};

// Paths on every Linux machine, so that nothing is written: the adapter scan
// finds no kernel files below the first, and the all-customers marker is
// present as the second and absent as the third.
const std::string NoMachine = "/proc/self/lodestar-fuzz-absent/";
const wxString PresentMarker = "/proc/self/exe";
const wxString AbsentMarker = "/proc/self/lodestar-fuzz-absent/BRAMBLE_ALL";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    // The toolkit deletes the active log target when it is cleaned up.
    wxLog::SetActiveTarget(new SilentLog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < PreludeSize)
        return -1;
    const uint8_t gates = data[0];
    const uint8_t* deviceMac = data + 1;

    wxMemoryInputStream emptyFile(nullptr, 0);
    wxFileConfig config(emptyFile);
    if (gates & RememberDevice)
    {
        config.Write("/Selected/MAC1", MacText(deviceMac));
        config.Write("/Selected/ModelID", wxString("Heron-2"));
    }
    if (gates & StoredJobAddress)
    {
        config.Write("/Ferry/IP", wxString("192.0.2.20"));
        config.Write("/Ferry/ShareList", wxString("public;media;"));
    }

    LodestarController controller(AdapterScanner(NoMachine, [] { return std::vector<InterfaceAddress>(); }));
    controller.adapters = FixedAdapters();
    controller.localInterface.Take(controller.adapters.front());
    controller.SetConnector(ScriptedConnector(data[7]));
    controller.SetConfig(&config);
    controller.networkAnswerExpected = gates & NetworkAnswerExpected;
    controller.configAnswerDevice = MacText(deviceMac);
    controller.networkAnswerDevice = MacText(deviceMac);
    configAnswerExpected = gates & ConfigAnswerExpected;

    ScriptedObserver observer(gates);
    LodestarSocketHandler handler(controller, observer);
    handler.SetCustomerMarker(gates & AllCustomers ? PresentMarker : AbsentMarker);

    size_t at = PreludeSize;
    while (at + FrameHeadSize <= size)
    {
        const uint8_t control = data[at];
        const size_t wanted = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += FrameHeadSize;
        const size_t length = std::min(wanted, size - at);
        // An exact-size copy lets the sanitizer see any read past the datagram.
        std::vector<uint8_t> datagram(data + at, data + at + length);
        at += length;

        const unsigned addressee = control & AddresseeMask;
        if (addressee != 0 && datagram.size() >= HeaderMacOffset + 6)
        {
            const unsigned char* mac = controller.adapters[addressee - 1].mac;
            std::copy(mac, mac + 6, datagram.begin() + HeaderMacOffset);
        }
        if (control & Rediscover)
            controller.ClearSelection();
        if (control & RearmConfigAnswer)
            configAnswerExpected = true;
        if (control & ToggleNetworkAnswer)
            controller.networkAnswerExpected = !controller.networkAnswerExpected;
        if (control & ToggleSetupAnswer)
            controller.setupAnswerExpected = !controller.setupAnswerExpected;

        handler.HandleDatagram(datagram.data(), datagram.size(), nullptr);
        handler.CheckTests();
    }
    for (int round = 0; round < DrainRounds && handler.HasPendingAnswers(); ++round)
        handler.CheckTests();
    return 0;
}
