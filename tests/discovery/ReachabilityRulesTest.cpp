#include "DispatchFixture.h"

#include "discovery/InetAddr.h"
#include "discovery/IsSameSubnet.h"
#include "discovery/ReachabilityTest.h"

#include <gtest/gtest.h>

TEST(IsSameSubnet, ComparesUnderTheMask)
{
    struct Case
    {
        const char *a, *b, *mask;
        bool same;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.200", "255.255.255.0", true},
        {"192.168.1.20", "192.168.1.200", "255.255.255.128", false},
        {"10.1.2.3", "10.9.9.9", "255.0.0.0", true},
        {"10.1.2.3", "not an address", "255.255.255.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameSubnet(c.a, c.b, c.mask), c.same) << c.a << " " << c.b << " " << c.mask;
}

using Reachability = DispatchFixture;

TEST_F(Reachability, AnAddressIsReachableOnlyOnAUsableAdaptersSubnet)
{
    struct Case
    {
        const char* address;
        bool reachable;
    };
    const Case cases[] = {
        {"192.0.2.77", true},     {"198.51.100.9", true}, {"203.0.113.5", false},
        {"0.0.0.0", false},       {"", false},             {"127.0.0.2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller->IsReachable(c.address), c.reachable) << c.address;
}

TEST_F(Reachability, LoopbackAdapterNeverMakesAnAddressReachable)
{
    controller->adapters.resize(1);
    controller->adapters[0].ip = "127.0.0.1";
    controller->adapters[0].mask = "255.0.0.0";
    EXPECT_FALSE(controller->IsReachable("127.0.0.2"));
}

// Only the local interface (lsa0, 192.0.2.0/24) counts for the choice.
TEST_F(Reachability, ActiveAddressPrefersThePortOnTheLocalInterfacesSubnet)
{
    struct Case
    {
        const char *ip1, *ip2, *active;
    };
    const Case cases[] = {
        {"192.0.2.10", "192.0.2.11", "192.0.2.10"},
        {"203.0.113.1", "203.0.113.2", "203.0.113.1"},
        {"192.0.2.10", "198.51.100.10", "192.0.2.10"},
        {"198.51.100.10", "192.0.2.11", "192.0.2.11"},
    };
    for (const Case& c : cases)
    {
        NAS record;
        record.ip1 = c.ip1;
        record.deviceNum = 2;
        record.SetIP2Addr(InetAddr(c.ip2));
        controller->ChooseActiveIP(record);
        EXPECT_EQ(record.GetActiveIP(), c.active) << c.ip1 << " " << c.ip2;
        EXPECT_EQ(record.GetURL(), wxString("http://") + c.active);
    }
}

TEST_F(Reachability, ReachableAddressRuleTakesIP1ThenIP2ThenIP1)
{
    struct Case
    {
        const char *ip1, *ip2, *chosen;
    };
    const Case cases[] = {
        {"198.51.100.10", "192.0.2.11", "198.51.100.10"},
        {"203.0.113.1", "192.0.2.11", "192.0.2.11"},
        {"0.0.0.0", "192.0.2.11", "192.0.2.11"},
        {"203.0.113.1", "203.0.113.2", "203.0.113.1"},
    };
    for (const Case& c : cases)
    {
        NAS record;
        record.ip1 = c.ip1;
        record.SetIP2Addr(InetAddr(c.ip2));
        EXPECT_EQ(controller->ReachableAddress(record), c.chosen) << c.ip1 << " " << c.ip2;
    }
}

// A connect that fails for any reason but a refusal is never success, not
// even when the device lies on the local end's subnet: here the bind to an
// address this machine does not have fails before anything is sent.
TEST_F(Reachability, FailedConnectIsUnreachableEvenOnTheLocalSubnet)
{
    NAS record;
    record.ip1 = "192.0.2.10";
    record.SetActiveIP("192.0.2.10");
    auto test = controller->TestConnection(record);
    ASSERT_TRUE(test->IsDone());
    EXPECT_FALSE(test->Result());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Error occurs while TestConnection() to http://192.0.2.10:"), std::string::npos);
}

TEST_F(Reachability, HostThatIsNoAddressIsUnreachable)
{
    NAS record;
    record.SetURL("http://device.example/");
    auto test = controller->TestConnection(record);
    ASSERT_TRUE(test->IsDone());
    EXPECT_FALSE(test->Result());
}
