// A swarm of simulated devices answers one discovery at once; no answer may
// be lost on the way in. Also the figure for bench/discovery_swarm.sh.

#include "NetFixture.h"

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
