// A crowd of devices answers at once, each saying it is unreachable, at
// addresses where nothing ever completes a connection; then the remembered
// device answers. No answer may be lost: every device is listed once its
// test has ended, and the remembered device is followed at once, not after
// the crowd's tests.

#include "NetFixture.h"
#include "discovery/ReachabilityTest.h"
#include "platform/ConnectProbe.h"

#include <cstdio>
#include <cstdlib>

namespace
{

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

size_t SwarmSize()
{
    const char* size = std::getenv("LODESTAR_SWARM_SIZE");
    return size ? std::strtoul(size, nullptr, 10) : 0;
}

// The time limit of a test, shortened so that the crowd's tests end within
// seconds; what is tested is the order and the bound, not the limit.
const std::chrono::milliseconds TestLimit(400);

} // namespace

class Crowd : public NetFixture
{
protected:
    Crowd()
    {
        controller->SetConnector([](const std::string& localAddress, const std::string& host) {
            return std::make_unique<ConnectProbe>(localAddress, host, ReachabilityTest::WebPort, TestLimit);
        });
    }

    // The swarm's first device is remembered and current, as at a start.
    void RememberFirst()
    {
        const SimDevice& first = sim.Device(0, 0);
        config->Write("/Selected/MAC1", wxString(first.Describe().mac));
        config->Write("/Selected/ModelID", wxString(first.Describe().model));
        const auto mac = first.MacBytes();
        std::copy(mac.begin(), mac.end(), controller->currentRecord.mac1);
    }
};

// The swarm's first device serves its web port; the others' addresses are
// held by no host, so their connects never complete.
TEST_F(Crowd, EveryDeviceIsListedAndTheRememberedOneFollowedAtOnce)
{
    const size_t crowd = SwarmSize();
    ASSERT_GT(crowd, LodestarSocketHandler::MaxRunningTests) << "LODESTAR_SWARM_SIZE names the crowd's size";
    ASSERT_TRUE(sim.Device(0, 0).SetNumber("status", 4));
    RememberFirst();
    controller->SendDiscover();
    ASSERT_TRUE(PumpUntil([&] { return controller->allDevices.size() >= crowd && Count("UpdateInfo") == 1; }, 10000));
    ASSERT_TRUE(handler->HasPendingAnswers()) << "the crowd's tests wait";

    // The remembered device answers again, after the whole crowd.
    controller->currentRecord.status = 4;
    const auto asked = Clock::now();
    controller->SendGetConfig();
    ASSERT_TRUE(PumpUntil([&] { return Count("UpdateInfo") == 2; }, 15000))
        << "the remembered device is chosen within 15 s";
    const auto followed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    EXPECT_EQ(controller->currentDevice->status, 1);
    EXPECT_TRUE(handler->HasPendingAnswers()) << "it did not wait for the crowd";
    EXPECT_LE(handler->RunningTests(),
              LodestarSocketHandler::MaxRunningTests + LodestarSocketHandler::UrgentTestSlots);

    const size_t rounds = crowd / LodestarSocketHandler::MaxRunningTests + 2;
    ASSERT_TRUE(PumpUntil([&] { return !handler->HasPendingAnswers(); },
                          static_cast<int>(rounds * (TestLimit.count() + 500))));
    EXPECT_EQ(controller->allDevices.size(), crowd);
    EXPECT_EQ(Count("FillDeviceList"), crowd + 1) << "each device listed once its test ended, the first twice";
    size_t unreachable = 0;
    for (const auto& [key, device] : controller->allDevices)
        unreachable += device.status == 4;
    EXPECT_GT(unreachable, crowd - crowd / 100);
    std::printf("crowd: %zu devices listed, %zu unreachable; the remembered device followed after %lld ms\n",
                controller->allDevices.size(), unreachable, static_cast<long long>(followed));
}
