#pragma once

// The real controller and dispatch on the harness's pc namespace: adapters
// from the kernel, one broadcast socket per usable adapter, simulated
// devices on the other end. Answers are pumped with the dispatch's own
// Poll, or through an event loop where that is what is tested.

#include "discovery/LodestarController.h"
#include "discovery/LodestarSocketHandler.h"
#include "discovery/ReachabilityTest.h"
#include "platform/ConnectProbe.h"
#include "platform/DatagramSocket.h"
#include "tests/discovery/DispatchFixture.h"
#include "tests/netns/SimDevices.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/fileconf.h>
#include <wx/init.h>

// File configuration needs the toolkit's application traits.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { toolkit = std::make_unique<wxInitializer>(); }
    void TearDown() override { toolkit.reset(); }

private:
    std::unique_ptr<wxInitializer> toolkit;
};

class NetFixture : public ::testing::Test
{
protected:
    using Clock = std::chrono::steady_clock;

    NetFixture()
    {
        loaded = sim.Load();
        for (SimDevice& device : sim.Devices())
            device.Reset();
        controller = std::make_unique<LodestarController>();
        config = std::make_unique<wxFileConfig>("", "", dir.Path() + "/Lodestar.conf", "", wxCONFIG_USE_LOCAL_FILE);
        controller->SetConfig(config.get());
        handler = std::make_unique<LodestarSocketHandler>(*controller, observer);
        handler->SetCustomerMarker(dir.Path() + "/BRAMBLE_ALL");
        previousLog = wxLog::SetActiveTarget(&log);
        configAnswerExpected = false;
        UseFirstUsableAdapter();
    }

    ~NetFixture() override
    {
        wxLog::SetActiveTarget(previousLog);
        handler.reset();
        controller.reset();
    }

    void SetUp() override { ASSERT_TRUE(loaded) << sim.Error(); }

    // As the application does at start-up.
    void UseFirstUsableAdapter()
    {
        for (size_t i = 0; i < controller->adapters.size(); ++i)
        {
            const wxString ip = controller->adapters[i].GetIP();
            if (ip != "0.0.0.0" && ip != "127.0.0.1")
            {
                controller->UseAdapter(static_cast<int>(i));
                return;
            }
        }
    }

    // Handles answers until done() holds; false when the time ran out.
    bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (!done())
        {
            if (Clock::now() > deadline)
                return false;
            const auto start = Clock::now();
            handler->Poll(20);
            longestPoll = std::max(longestPoll, Clock::now() - start);
        }
        return true;
    }

    // Handles whatever comes during the given time.
    void PumpFor(int ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    bool Stored(const std::string& key) const { return controller->allDevices.count(key) == 1; }

    // The real connect, with a shorter time limit, so that a port that drops
    // connects is given up on soon.
    void UseRealConnects()
    {
        controller->SetConnector([](const std::string& localAddress, const std::string& host) {
            return std::make_unique<ConnectProbe>(localAddress, host, ReachabilityTest::WebPort,
                                                  std::chrono::milliseconds(1500));
        });
    }

    // The status the device map keeps once the device's discovery answer
    // reporting status 4 has been tested; -1 when it did not come.
    int StatusAfterTest(SimDevice& device)
    {
        controller->allDevices.clear();
        controller->SendDiscover();
        const std::string key = device.Describe().nasId;
        if (!PumpUntil([&] { return Stored(key) && !handler->HasPendingAnswers(); }, 15000))
            return -1;
        return controller->allDevices.at(key).status;
    }

    size_t Count(const std::string& call) const
    {
        return static_cast<size_t>(std::count(observer.calls.begin(), observer.calls.end(), call));
    }

    // A datagram's code, or -1 when it is no protocol datagram.
    static int CodeOf(const SimDatagram& d)
    {
        return d.bytes.size() >= 12 && d.bytes[0] == 0x00 && d.bytes[1] == 0x42 ? d.bytes[3] : -1;
    }

    // The discovery request of adapter lsa0 (192.0.2.1/24), written by hand.
    static std::vector<uint8_t> DiscoveryRequestOfLsa0()
    {
        return {0x00, 0x42, 0x02, 0x01, 0x02, 0x4c, 0x53, 0x00, 0x00, 0x01,
                0x00, 0x14, 192,  0,    2,    1,    255,  255,  255,  0};
    }

    TempDir dir;
    // The longest the dispatch kept the caller, which stands for the GUI
    // thread, in one call.
    Clock::duration longestPoll{};
    SimDevices sim;
    bool loaded = false;
    RecordingObserver observer;
    LogRecorder log;
    wxLog* previousLog = nullptr;
    std::unique_ptr<LodestarController> controller;
    std::unique_ptr<wxFileConfig> config;
    std::unique_ptr<LodestarSocketHandler> handler;
};
