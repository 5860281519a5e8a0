// Two adapters with a device each; the cable of the first, lsa0, is out: it
// keeps its address 192.0.2.1 but has no carrier.

#include "NetFixture.h"

namespace
{

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

using Unplugged = NetFixture;

// The discovery request of adapter lsa1 (198.51.100.1/24), written by hand.
const std::vector<uint8_t> DiscoveryRequestOfLsa1 = {0x00, 0x42, 0x02, 0x01, 0x02, 0x4c, 0x53, 0x00, 0x00, 0x02,
                                                     0x00, 0x14, 198,  51,   100,  1,    255,  255,  255,  0};

} // namespace

// The unplugged adapter counts as disconnected: no address, no socket, its
// subnet reaches nothing; the adapter that is up speaks for the computer.
TEST_F(Unplugged, OnlyTheAdapterWithCarrierIsUsed)
{
    ASSERT_EQ(controller->adapters.size(), 2u);
    EXPECT_EQ(controller->adapters[0].GetAdapterName(), "lsa0");
    EXPECT_EQ(controller->adapters[0].GetIP(), "0.0.0.0");
    EXPECT_EQ(controller->adapters[1].GetIP(), "198.51.100.1");
    ASSERT_EQ(controller->sockets.size(), 1u);
    EXPECT_EQ(controller->sockets[0]->Device(), "lsa1");
    EXPECT_EQ(controller->localInterface.ip, "198.51.100.1");
    EXPECT_FALSE(controller->IsReachable("192.0.2.10"));
    EXPECT_TRUE(controller->IsReachable("198.51.100.10"));
}

TEST_F(Unplugged, DiscoveryCarriesTheAddressOfTheAdapterThatIsUp)
{
    SimDevice& device = sim.Device(1, 0);
    controller->SendDiscover();
    ASSERT_TRUE(PumpUntil([&] { return Stored(device.Describe().nasId); }));
    const auto heard = device.Received();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].bytes, DiscoveryRequestOfLsa1);
}
