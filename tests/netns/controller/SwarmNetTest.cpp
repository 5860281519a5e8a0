// A swarm of simulated devices answers one discovery at once; no answer may
// be lost on the way in. Also the figure for bench/discovery_swarm.sh.

#include "NetFixture.h"
#include "discovery/ReachabilityTest.h"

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

} // namespace

using Swarm = NetFixture;

TEST_F(Swarm, EveryAnswerOfOneDiscoveryIsStored)
{
    const size_t expected = SwarmSize();
    ASSERT_GT(expected, 0u) << "LODESTAR_SWARM_SIZE names the swarm's size";
    const auto start = Clock::now();
    controller->SendDiscover();
    PumpUntil([&] { return controller->allDevices.size() >= expected; }, 30000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("discovery swarm: stored %zu of %zu answers in %lld ms\n", controller->allDevices.size(), expected,
                static_cast<long long>(ms));
    EXPECT_EQ(controller->allDevices.size(), expected);
}

// Every device of the swarm says it is unreachable and all but the first sit
// at addresses where no host answers: their tests run side by side, as many
// at a time as there are slots, so the whole discovery costs one time limit
// per slotful of devices, and the caller is never held for long.
TEST_F(Swarm, ManyUnreachableDevicesCostFewTimeLimitsAndNeverBlock)
{
    const size_t expected = SwarmSize();
    ASSERT_GT(expected, 0u);
    const size_t rounds = (expected + LodestarSocketHandler::MaxRunningTests - 1) / LodestarSocketHandler::MaxRunningTests;
    observer.autoSelect = false;
    ASSERT_TRUE(sim.Device(0, 0).SetNumber("status", 4));
    const auto start = Clock::now();
    controller->SendDiscover();
    ASSERT_TRUE(PumpUntil([&] { return controller->allDevices.size() >= expected && !handler->HasPendingAnswers(); },
                          static_cast<int>(rounds + 1) * ReachabilityTest::LimitSeconds * 1000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(rounds * ReachabilityTest::LimitSeconds + 2));
    EXPECT_LT(longestPoll, std::chrono::milliseconds(500));
    EXPECT_EQ(Count("FillDeviceList"), expected);
    const NAS& first = controller->allDevices.at(sim.Device(0, 0).Describe().nasId);
    EXPECT_EQ(first.status, 1) << "the one real device answers on its web port";
}
