// Devices on no subnet of this computer: one on adapter lsa0's segment at an
// address of another subnet, as a new device still at its factory address,
// and one behind a router on that segment, whose discovery datagrams a relay
// on the router carries.

#include "NetFixture.h"

#include <cstdlib>

namespace
{

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// A second address on lsa0, added after the adapters were scanned: the
// computer then has a route to that subnet, though no adapter of the list
// holds it.
class ExtraAddress
{
public:
    explicit ExtraAddress(std::string address) : address(std::move(address))
    {
        added = Ip("add") == 0;
    }
    ~ExtraAddress()
    {
        if (added)
            Ip("del");
    }
    bool Added() const { return added; }

private:
    int Ip(const std::string& verb) const
    {
        return std::system(("ip addr " + verb + " " + address + " dev lsa0").c_str());
    }

    std::string address;
    bool added = false;
};

class Routing : public NetFixture
{
protected:
    Routing()
    {
        UseRealConnects();
        observer.autoSelect = false;
    }

    SimDevice& OnSegment() { return sim.Device(0, 0); }
    SimDevice& BehindRouter() { return sim.Device(SimDevices::Routed, 0); }
};

struct Case
{
    const char* http;
    int status;
};

} // namespace

// A device at a foreign address on the segment is reachable only through a
// route of this computer's: without one the test fails at once, with one its
// port decides, as on a local subnet.
TEST_F(Routing, DeviceAtAForeignAddressOnTheSegmentIsTestedThroughTheRoutes)
{
    ASSERT_TRUE(BehindRouter().SetFlag("silent", true));
    ASSERT_TRUE(OnSegment().SetNumber("status", 4));
    ASSERT_TRUE(OnSegment().SetFlag("follow_address", true));

    ASSERT_TRUE(OnSegment().SetText("ip1", "198.18.101.10"));
    EXPECT_EQ(StatusAfterTest(OnSegment()), 4) << "no route";

    ASSERT_TRUE(OnSegment().SetText("ip1", "198.18.100.10"));
    const ExtraAddress route("198.18.100.1/24");
    ASSERT_TRUE(route.Added());
    ASSERT_FALSE(controller->IsReachable("198.18.100.10"));
    const Case cases[] = {{"serve", 1}, {"refuse", 1}, {"drop", 4}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(OnSegment().SetText("http", c.http));
        EXPECT_EQ(StatusAfterTest(OnSegment()), c.status) << c.http;
    }
    EXPECT_LT(longestPoll, std::chrono::milliseconds(500)) << "the test never blocks the caller";
}

// A device one routed hop away answers through the relay; an accepting or a
// refusing web port shows it is there, a port that drops connects does not.
TEST_F(Routing, DeviceBehindARouterIsReachableWhenItsPortAnswers)
{
    ASSERT_TRUE(OnSegment().SetFlag("silent", true));
    ASSERT_TRUE(BehindRouter().SetNumber("status", 4));
    ASSERT_FALSE(controller->IsReachable(BehindRouter().Describe().ip));
    const Case cases[] = {{"serve", 1}, {"refuse", 1}, {"drop", 4}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(BehindRouter().SetText("http", c.http));
        EXPECT_EQ(StatusAfterTest(BehindRouter()), c.status) << c.http;
    }
    EXPECT_LT(longestPoll, std::chrono::milliseconds(500)) << "the test never blocks the caller";
}
