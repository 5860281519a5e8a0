// The program's windows under a swarm of devices and a flood of answers, in
// the test network: how long until the device list shows every device, the
// longest time the device list's event loop stood still (timed from outside
// by the window manager's ping), CPU time and peak memory; and under a flood
// of made-up devices (with usual answers, with full ones, and with a full
// answer and then a usual one from each), the memory it costs and how soon the
// remembered device is followed after it. Run it with
// bench/discovery_window.sh.
#include "WindowPingProbe.h"

#include "discovery/LodestarController.h"
#include "discovery/LodestarSocketHandler.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/netns/shell/AppUnderTest.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUnderTest(nullptr));

long long EnvNumber(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    return value ? std::strtoll(value, nullptr, 10) : fallback;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The memory the process holds now.
long ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// This namespace's UDP counters: datagrams queued to a socket, and those the
// kernel dropped for a full receive buffer.
struct UdpCounters {
    long long in = 0;
    long long dropped = 0;
};

UdpCounters ReadUdpCounters()
{
    std::ifstream snmp("/proc/net/snmp");
    std::string names, values, line;
    while (std::getline(snmp, line))
        if (line.rfind("Udp:", 0) == 0)
            (names.empty() ? names : values) = line;
    std::istringstream n(names), v(values);
    std::string name, value;
    UdpCounters counters;
    while (n >> name && v >> value) {
        if (name == "InDatagrams")
            counters.in = std::stoll(value);
        else if (name == "RcvbufErrors")
            counters.dropped = std::stoll(value);
    }
    return counters;
}

// Bytes waiting in the receive queues of the sockets on the discovery port.
long long DiscoveryQueueBytes()
{
    std::ifstream udp("/proc/net/udp");
    std::string line;
    std::getline(udp, line);
    long long bytes = 0;
    while (std::getline(udp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        if (local.size() > 5 && local.substr(local.size() - 5) == ":C3CF")
            bytes += std::stoll(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
    return bytes;
}

// Runs the program's own event loop until `done` holds, looking every 10 ms.
bool RunLoopUntil(const std::function<bool()>& done, int seconds)
{
    wxGUIEventLoop loop;
    wxTimer timer;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    bool reached = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        reached = done();
        if (reached || Clock::now() >= end)
            loop.Exit();
    });
    timer.Start(10);
    loop.Run();
    return reached;
}

class SwarmWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(devices, 0u) << "LODESTAR_SWARM_SIZE names the swarm's size";
        // The start-up discovery is answered as well; it chooses a device.
        RunLoopUntil([&] { return app.controller.allDevices.size() >= devices; }, 60);
        app.seekerDlg->Show();
        RunLoopUntil([] { return false; }, 1);
        ASSERT_TRUE(probe.Start()) << "no device list on the display";
    }

    void TearDown() override
    {
        probe.Stop();
        AppUnderTest::Sim().Device(0, 0).Reset();
    }

    long ListedRows() const { return app.seekerDlg->GetDeviceList()->GetItemCount(); }
    bool AllListed() const
    {
        return app.controller.allDevices.size() == devices && static_cast<size_t>(ListedRows()) == devices;
    }

    void Report(const char* phase, Clock::time_point start, Clock::time_point listed, double cpuAtStart) const
    {
        std::printf("%s: %zu devices, stored %zu, listed %ld after %.0f ms, worst event-loop delay %.1f ms "
                    "(%ld pings), CPU %.2f s, peak memory %ld MB\n",
                    phase, devices, app.controller.allDevices.size(), ListedRows(), Milliseconds(listed - start),
                    probe.Worst().count() / 1000.0, probe.Echoes(), CpuSeconds() - cpuAtStart, PeakMegabytes());
    }

    // One flood of made-up devices whose answers are filled as `fill` says,
    // each followed by a usual one with `thenUsual` (see SimDevice::Flood),
    // reported under `name`; `before` is the memory held before any flood.
    void FloodOfMadeUp(SimDevice& sim, const char* name, const std::string& fill, bool thenUsual, long before);

    LodestarApp& app = AppUnderTest::App();
    const size_t devices = static_cast<size_t>(EnvNumber("LODESTAR_SWARM_SIZE", 0));
    WindowPingProbe probe{"NAS Seeker"};
};

TEST_F(SwarmWindow, EveryDeviceAnsweringAtOnce)
{
    const double cpu = CpuSeconds();
    probe.ResetWorst();
    const auto start = Clock::now();
    app.seekerDlg->Rediscover();
    const bool listed = RunLoopUntil([&] { return AllListed(); }, 120);
    const auto end = Clock::now();
    Report("swarm", start, end, cpu);
    EXPECT_TRUE(listed);
}

// The swarm answers one discovery many times over, spread over some seconds.
TEST_F(SwarmWindow, FloodOfRepeatedAnswers)
{
    const long long answers = EnvNumber("LODESTAR_FLOOD_ANSWERS", 200000);
    const long long seconds = EnvNumber("LODESTAR_FLOOD_SECONDS", 10);
    const long long repeat = std::max<long long>(1, answers / static_cast<long long>(devices));
    SimDevice& swarm = AppUnderTest::Sim().Device(0, 0);
    ASSERT_TRUE(swarm.SetNumber("repeat", repeat));
    ASSERT_TRUE(swarm.SetNumber("pace_us", seconds * 1000000 / static_cast<long long>(devices)));

    const UdpCounters before = ReadUdpCounters();
    const double cpu = CpuSeconds();
    probe.ResetWorst();
    const auto start = Clock::now();
    app.seekerDlg->Rediscover();
    auto listed = Clock::time_point();
    auto lastArrival = start;
    long long lastIn = before.in;
    long long deepestQueue = 0;
    // Over when nothing has come for a second and nothing waits.
    const bool drained = RunLoopUntil(
        [&] {
            const auto now = Clock::now();
            if (listed == Clock::time_point() && AllListed())
                listed = now;
            const long long in = ReadUdpCounters().in;
            const long long queued = DiscoveryQueueBytes();
            deepestQueue = std::max(deepestQueue, queued);
            if (in != lastIn) {
                lastIn = in;
                lastArrival = now;
            }
            return queued == 0 && now - lastArrival > std::chrono::seconds(1) && listed != Clock::time_point();
        },
        static_cast<int>(seconds) * 12);
    const UdpCounters after = ReadUdpCounters();
    Report("flood", start, listed, cpu);
    std::printf("flood: %lld answers came in %.1f s, %lld dropped by the kernel, deepest queue %lld KB\n",
                after.in - before.in, Milliseconds(lastArrival - start) / 1000.0, after.dropped - before.dropped,
                deepestQueue / 1024);
    EXPECT_TRUE(drained);
}

// A host sends one discovery answer of each of many made-up devices, all
// unreachable; then the remembered device, silent until now, answers once.
// First with usual answers, then with answers filled up to the packet size
// by one long text, then by a long list, then with a full answer (a long
// list) and right after it a usual one from each device; memory is given
// against what the program held before the first flood.
TEST_F(SwarmWindow, FloodOfMadeUpDevices)
{
    SimDevice& sim = AppUnderTest::Sim().Device(0, 0);
    const auto remembered = app.controller.allDevices.find(wxString(sim.Describe().nasId));
    ASSERT_NE(remembered, app.controller.allDevices.end()) << "the swarm's first device is listed";
    app.controller.SelectNAS(remembered->second);
    const long before = ResidentMegabytes();
    struct Phase {
        const char* name;
        const char* fill;
        bool thenUsual;
    };
    for (const Phase& phase : {Phase{"usual answers", "none", false}, Phase{"long texts", "text", false},
                               Phase{"long lists", "list", false}, Phase{"full, then usual", "list", true}}) {
        SCOPED_TRACE(phase.name);
        FloodOfMadeUp(sim, phase.name, phase.fill, phase.thenUsual, before);
    }
}

void SwarmWindow::FloodOfMadeUp(SimDevice& sim, const char* name, const std::string& fill, bool thenUsual,
                                long before)
{
    const long long fakes = EnvNumber("LODESTAR_MADE_UP_DEVICES", 60000);
    const long long seconds = EnvNumber("LODESTAR_MADE_UP_SECONDS", 12);
    // Whether the remembered device's new answer was followed.
    const wxString hostname = wxString("genuine-") + fill + (thenUsual ? "2" : "");
    ASSERT_TRUE(sim.SetText("hostname", hostname.ToStdString(), 0));

    const long start = ResidentMegabytes();
    long highest = start;
    probe.ResetWorst();
    const auto floodStart = Clock::now();
    ASSERT_TRUE(sim.Flood(fakes, static_cast<double>(seconds), 4,
                          MacText(app.controller.localInterface.mac).ToStdString(), fill, thenUsual))
        << sim.LastError();
    long long sent = 0;
    size_t mostKept = 0;
    const auto watch = [&] {
        highest = std::max(highest, ResidentMegabytes());
        mostKept = std::max(mostKept, app.controller.allDevices.size());
    };
    const bool flooded = RunLoopUntil(
        [&] {
            watch();
            return sim.FloodDone(sent);
        },
        static_cast<int>(seconds) * 10);
    const auto floodEnd = Clock::now();
    const double floodPing = probe.Worst().count() / 1000.0;
    RunLoopUntil([] { return false; }, 1);

    probe.ResetWorst();
    const auto asked = Clock::now();
    app.controller.SendGetConfig();
    const bool chosen = RunLoopUntil(
        [&] {
            watch();
            return app.controller.currentDevice && app.controller.currentDevice->GetHostname() == hostname;
        },
        60);
    const auto followed = Clock::now();
    RunLoopUntil(
        [&] {
            watch();
            return false;
        },
        5);
    const long after = ResidentMegabytes();
    std::printf("made-up, %s: %lld of %lld devices answered in %.1f s, at most %zu devices listed (bound %zu), "
                "%zu now\n",
                name, sent, fakes, Milliseconds(floodEnd - floodStart) / 1000.0, mostKept,
                LodestarSocketHandler::MaxDevices, app.controller.allDevices.size());
    std::printf("made-up, %s: memory %ld MB before any flood, %ld MB before this one, at most %ld MB (+%ld), "
                "%ld MB after (+%ld)\n",
                name, before, start, highest, highest - before, after, after - before);
    std::printf("made-up, %s: worst event-loop delay %.1f ms during the flood, %.1f ms after; the remembered "
                "device followed %.0f ms after it answered%s\n",
                name, floodPing, probe.Worst().count() / 1000.0, Milliseconds(followed - asked),
                chosen ? "" : " (never)");
    EXPECT_TRUE(flooded);
    EXPECT_TRUE(chosen);
}

} // namespace
