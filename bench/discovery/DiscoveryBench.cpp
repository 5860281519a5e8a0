// Parses of the discovery answer and builds of the full-settings request per
// second: the two packets a busy network or a settings apply stress most.
// Also what the dispatch keeps per device when 20,000 devices answer, with
// usual answers and with datagrams of 4.3 KB filled in several ways.
#include "discovery/Base64.h"
#include "discovery/ConfigurationPacket.h"
#include "discovery/DiscoverRespPacket.h"
#include "discovery/DispatchObserver.h"
#include "discovery/LodestarController.h"
#include "discovery/LodestarSocketHandler.h"
#include "discovery/NAS.h"
#include "platform/ConnectAttempt.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const uint8_t AdapterMac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};

std::vector<uint8_t> DiscoveryAnswer()
{
    const std::string text =
        "DEV_ID:2.1.0\tMOD_ID:Heron-2\tURL:http://192.168.1.20\tERROR:none\tIP_2:33554442\t"
        "MAC_2:135458@3359830\tDHCP_2:1\tMask_2:255\tGateway_2:16777226\tDeviceNum:2\tWebGUIPort:80\t"
        "DualPortMode:0\tPPPoE_Enable:0\tHDD_Exist:1\tNAS_ID:135458@3359829\thdAmount:2\ttotalVolSize:1.8T\t"
        "totalUsedSize:20G\tftpPort:21\tdisk1Size:931G\tdisk2Size:931G\traidType:RAID 1\trevision:r7\t"
        "isWireless:N\tTimeZone:Europe/Berlin\tpkgInstalled:torrent;media;\tcustomer:acme\tbayNum:2";
    const uint8_t fixed[45] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 1, 1, 'n', 'a', 's', '-', 'o', 'n', 'e', 0,
                               0,    0,    0,    0,    0,    0,    0, 0, 192, 168, 1,   20,  255, 255, 255, 0,
                               192,  168,  1,    1,    1,    8,    8, 8, 8,   8,   8,   4,   4};
    const size_t length = 12 + sizeof fixed + text.size();
    std::vector<uint8_t> datagram = {0x00, 0x42, 0x02, 0x02};
    datagram.insert(datagram.end(), AdapterMac, AdapterMac + 6);
    datagram.push_back(static_cast<uint8_t>(length >> 8));
    datagram.push_back(static_cast<uint8_t>(length));
    datagram.insert(datagram.end(), fixed, fixed + sizeof fixed);
    datagram.insert(datagram.end(), text.begin(), text.end());
    return datagram;
}

std::string RsaKeyText()
{
    EVP_PKEY* key = EVP_RSA_gen(1024);
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(key, &der);
    const std::string text = Base64Encode(der, static_cast<size_t>(size));
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    return text;
}

void Parse(const std::vector<uint8_t>& datagram, NAS& record)
{
    const bool parsed = DiscoverRespPacket().Parse(datagram.data(), datagram.size(), record);
    benchmark::DoNotOptimize(parsed);
    benchmark::DoNotOptimize(record.ftpPort);
}

template <typename ParseOnce>
void TimeParses(benchmark::State& state, ParseOnce parseOnce)
{
    const std::vector<uint8_t> datagram = DiscoveryAnswer();
    for (auto _ : state)
        parseOnce(datagram);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(datagram.size()));
}

void ParseDiscoveryAnswer(benchmark::State& state)
{
    TimeParses(state, [](const std::vector<uint8_t>& datagram) {
        NAS record;
        Parse(datagram, record);
    });
}
BENCHMARK(ParseDiscoveryAnswer);

// As the socket handler parses: into a recycled record, cleared first.
void ParseDiscoveryAnswerRecycled(benchmark::State& state)
{
    NAS record;
    TimeParses(state, [&record](const std::vector<uint8_t>& datagram) {
        record.Clear();
        Parse(datagram, record);
    });
}
BENCHMARK(ParseDiscoveryAnswerRecycled);

void BuildFullSettingsRequest(benchmark::State& state)
{
    NAS current;
    current.ip1 = "192.168.1.20";
    current.SetKey(RsaKeyText());
    NAS edit = current;
    edit.hostName = "storage";
    edit.mask1 = "255.255.255.0";
    edit.gateway1 = "192.168.1.1";
    edit.dns1 = "8.8.8.8";
    edit.dns2 = "8.8.4.4";
    edit.SetModID("Heron-2");
    edit.SetPPPoEUser(wxString("dsl-user"));
    edit.SetPPPoEPassword(wxString("dsl-pass"));
    edit.SetLoginPassword("login-pass");
    edit.SetTZCity("Europe/Berlin");
    for (auto _ : state) {
        ConfigurationPacket packet;
        const bool built = packet.Build(current, AdapterMac, edit);
        benchmark::DoNotOptimize(built);
        benchmark::DoNotOptimize(packet.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildFullSettingsRequest);

} // namespace

namespace
{

// A device list and no window: the dispatch alone.
class QuietObserver : public DispatchObserver
{
public:
    void FillDeviceList() override {}
    bool IsAutoSelectOn() const override { return false; }
    void UpdateInfo() override {}
    void ShowMainWindow() override {}
    void OnNetworkSetSucceeded(const NAS&) override {}
    void OnNetworkSetFailed() override {}
    bool HasWizardPages() const override { return false; }
    bool IsPasswordChangeRequested() const override { return false; }
    void SetProgress(int) override {}
    void SetStatusText(const wxString&) override {}
    void ResetProgressTicks() override {}
    void UpdateDeviceIP(const wxString&, const wxString&) override {}
};

// One adapter, lsa0 192.168.1.1/24, whose MAC the answers carry.
std::unique_ptr<LodestarController> ControllerOfOneAdapter(const std::filesystem::path& root)
{
    const std::filesystem::path dir = root / "sys/class/net/lsa0";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(root / "proc/net");
    std::ofstream(dir / "ifindex") << "2\n";
    std::ofstream(dir / "type") << "1\n";
    std::ofstream(dir / "address") << "00:1a:2b:3c:4d:5e\n";
    std::ofstream(dir / "carrier") << "1\n";
    std::ofstream(root / "proc/net/route") << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    return std::make_unique<LodestarController>(AdapterScanner(root.string(), [] {
        return std::vector<InterfaceAddress>{{"lsa0", "192.168.1.1", "255.255.255.0"}};
    }));
}

// A connect that never ends: tests wait, and nothing leaves the machine.
class EndlessConnect : public ConnectAttempt
{
public:
    Outcome Check() override { return Outcome::Pending; }
    int Error() const override { return 0; }
};

// How an answer is filled up to 4.3 KB: not at all (a device's usual answer),
// with a field the parser skips, with one long text, with a list of empty
// entries; and whether the device's second answer is a usual one.
struct Filling
{
    const char* name;
    std::string field;
    char fill;
    bool thenUsual;
};
const Filling Fillings[] = {
    {"usual", "", 0, false},
    {"unknown_field", "PAD", 'x', false},
    {"long_text", "DEV_ID", 'x', false},
    {"long_list", "pkgInstalled", ';', false},
    {"long_list_then_usual", "pkgInstalled", ';', true},
};

std::vector<uint8_t> FilledAnswer(const Filling& filling, bool waiting)
{
    const size_t datagramSize = 4300;
    std::vector<uint8_t> datagram = DiscoveryAnswer();
    if (!filling.field.empty())
    {
        const std::string field = "\t" + filling.field + ":";
        datagram.insert(datagram.end(), field.begin(), field.end());
        datagram.resize(datagramSize, static_cast<uint8_t>(filling.fill));
        datagram[10] = static_cast<uint8_t>(datagram.size() >> 8);
        datagram[11] = static_cast<uint8_t>(datagram.size());
    }
    // Status: Unreachable waits for its test, Online is listed at once.
    datagram[18] = waiting ? 4 : 1;
    return datagram;
}

// Heap bytes the dispatch and the device map hold, per kept device and in
// all, once 20,000 distinct devices have answered, each device twice in a
// row (the same answer, or a full one and then a usual one): listed (Online)
// or waiting for their tests, with answers filled in each way above.
void MemoryPerDevice(benchmark::State& state)
{
    const size_t devices = 20000;
    const Filling& filling = Fillings[state.range(0)];
    const bool waiting = state.range(1) != 0;
    state.SetLabel(std::string(filling.name) + (waiting ? "/waiting" : "/listed"));
    // Filling only appends, so both answers carry the identifier at the same place.
    std::vector<uint8_t> answers[2] = {FilledAnswer(filling, waiting),
                                       FilledAnswer(filling.thenUsual ? Fillings[0] : filling, waiting)};
    const std::string identifier = "NAS_ID:135458@3359829";
    const auto at = std::search(answers[0].begin(), answers[0].end(), identifier.begin(), identifier.end());
    const size_t lowDigits = static_cast<size_t>(at - answers[0].begin()) + identifier.size() - 6;
    char folder[] = "/tmp/discovery_bench.XXXXXX";
    const std::filesystem::path root = mkdtemp(folder);
    for (auto _ : state)
    {
        auto controller = ControllerOfOneAdapter(root);
        controller->SetConnector(
            [](const std::string&, const std::string&) { return std::make_unique<EndlessConnect>(); });
        QuietObserver observer;
        LodestarSocketHandler handler(*controller, observer);
        const size_t before = mallinfo2().uordblks;
        for (size_t device = 0; device < devices; ++device)
            for (std::vector<uint8_t>& datagram : answers)
            {
                // Distinct MAC1 and device identifier.
                datagram[16] = static_cast<uint8_t>(device >> 8);
                datagram[17] = static_cast<uint8_t>(device);
                char digits[7];
                std::snprintf(digits, sizeof digits, "%06zu", device);
                std::copy(digits, digits + 6, datagram.begin() + static_cast<std::ptrdiff_t>(lowDigits));
                handler.HandleDatagram(datagram.data(), datagram.size(), nullptr);
            }
        const size_t after = mallinfo2().uordblks;
        state.counters["datagram_bytes"] = static_cast<double>(answers[0].size());
        state.counters["devices"] = static_cast<double>(controller->allDevices.size());
        state.counters["waiting"] = static_cast<double>(handler.PendingAnswers());
        state.counters["bytes_per_device"] = static_cast<double>(after - before) / controller->allDevices.size();
        state.counters["MB_in_all"] = static_cast<double>(after - before) / (1 << 20);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(MemoryPerDevice)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(Fillings) - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
