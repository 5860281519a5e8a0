/*
 * Tests how the controller decides whether a device can be reached: subnet comparison under a
 * mask, which adapter subnets count, which of a device's two addresses becomes active or is tried,
 * and which local address a connect leaves from. It also covers how a connect's outcome becomes a
 * result and a log line. The fixture's fake connects record each attempt and answer with a preset
 * outcome. Only the ConnectProbe tests open real sockets, on loopback.
 */
#include "DispatchFixture.h"

#include "discovery/InetAddr.h"
#include "discovery/IsSameSubnet.h"
#include "discovery/ReachabilityTest.h"
#include "platform/ConnectProbe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

TEST(IsSameSubnet, ComparesUnderTheMask)
{
    struct Case
    {
        const char *a, *b, *mask;
        bool same;
    };
    // Under /25, .20 falls in the 0-127 half and .200 in the 128-255 half (20 & 128 = 0, 200 & 128
    // = 128), so they differ; an address that does not parse never matches.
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
    // When both ports or neither is on the local subnet, ip1 wins; ip2 is taken only when it alone
    // is there, as in the last case.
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
        // Choosing the active address also sets the web address from it.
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

// The connect goes from the adapter on the host's subnet; a host on no local
// subnet is connected to through the machine's routing, with no local end,
// whichever of its ports the other address is.
TEST_F(Reachability, ConnectGoesFromTheAdapterOnTheHostsSubnet)
{
    struct Case
    {
        const char *ip1, *ip2, *active, *local;
    };
    const Case cases[] = {
        {"192.0.2.10", "0.0.0.0", "192.0.2.10", "192.0.2.1"},
        {"192.0.2.10", "198.51.100.10", "198.51.100.10", "198.51.100.1"},
        {"203.0.113.10", "0.0.0.0", "203.0.113.10", ""},
        {"192.0.2.10", "203.0.113.10", "203.0.113.10", ""},
        {"203.0.113.10", "203.0.114.10", "203.0.114.10", ""},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so every case must make exactly one attempt.
        connects.attempts.clear();
        NAS record;
        record.ip1 = c.ip1;
        record.SetIP2Addr(InetAddr(c.ip2));
        record.SetActiveIP(c.active);
        controller->TestConnection(record);
        ASSERT_EQ(connects.attempts.size(), 1u);
        EXPECT_EQ(connects.attempts[0].host, c.active);
        EXPECT_EQ(connects.attempts[0].localAddress, c.local) << c.ip1 << " " << c.ip2 << " " << c.active;
    }
}

// An accepted or refused connect shows that the device answered, on a local
// subnet or through a router; any other failure is unreachable, wherever
// the device is.
TEST_F(Reachability, OutcomeOfTheConnectDecidesTheResult)
{
    using Outcome = ConnectAttempt::Outcome;
    struct Case
    {
        const char *ip1, *active;
        Outcome outcome;
        int error;
        bool reachable;
        std::string line;
    };
    // Connected and Refused both count as reachable. Other errors log their number and fail, while
    // ETIMEDOUT logs the no-error line instead. The second group shows the same rules off the
    // local subnets.
    const Case cases[] = {
        {"192.0.2.10", "192.0.2.10", Outcome::Connected, 0, true, "TestConnection() to http://192.0.2.10 successes!!!"},
        {"192.0.2.10", "192.0.2.10", Outcome::Refused, ECONNREFUSED, true, "Error occurs while TestConnection() to http://192.0.2.10: 111"},
        {"192.0.2.10", "192.0.2.10", Outcome::Failed, EHOSTUNREACH, false, "Error occurs while TestConnection() to http://192.0.2.10: 113"},
        {"192.0.2.10", "192.0.2.10", Outcome::Failed, EADDRNOTAVAIL, false, "Error occurs while TestConnection() to http://192.0.2.10: 99"},
        {"192.0.2.10", "192.0.2.10", Outcome::Failed, ETIMEDOUT, false, "TestConnection() can not connect to http://192.0.2.10 but no error occur!!!"},
        {"203.0.113.9", "203.0.114.10", Outcome::Connected, 0, true, "TestConnection() to http://203.0.114.10 successes!!!"},
        {"203.0.113.9", "203.0.114.10", Outcome::Refused, ECONNREFUSED, true, "Error occurs while TestConnection() to http://203.0.114.10: 111"},
        {"203.0.113.9", "203.0.114.10", Outcome::Failed, ENETUNREACH, false, "Error occurs while TestConnection() to http://203.0.114.10: 101"},
        {"203.0.113.9", "203.0.114.10", Outcome::Failed, EHOSTUNREACH, false, "Error occurs while TestConnection() to http://203.0.114.10: 113"},
        {"203.0.113.9", "203.0.114.10", Outcome::Failed, ETIMEDOUT, false, "TestConnection() can not connect to http://203.0.114.10 but no error occur!!!"},
    };
    for (const Case& c : cases)
    {
        log.lines.clear();
        // The fake connect answers for the active address with this case's outcome and error.
        connects.results[c.active] = {c.outcome, c.error};
        NAS record;
        record.ip1 = c.ip1;
        record.SetActiveIP(c.active);
        auto test = controller->TestConnection(record);
        ASSERT_TRUE(test->IsDone());
        EXPECT_EQ(test->Result(), c.reachable) << c.line;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
}

// The web address is the device's own text: it never reaches the log raw.
TEST_F(Reachability, LogLinesShowTheDevicesAddressEscaped)
{
    connects.results["192.0.2.10"] = {ConnectAttempt::Outcome::Failed, EHOSTUNREACH};
    NAS record;
    record.SetActiveIP("192.0.2.10");
    // The log uses the web address, not the active address. It must escape the newline and the
    // escape byte so the forged second line stays inside one line.
    record.SetURL(std::string("http://192.0.2.10\nTestConnection() to forged successes!!!\x1b[2J"));
    auto test = controller->TestConnection(record);
    ASSERT_TRUE(test->IsDone());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error occurs while TestConnection() to "
                                                  "http://192.0.2.10\\nTestConnection() to forged "
                                                  "successes!!!\\x1b[2J: 113"});
}

TEST_F(Reachability, TestWaitsForTheConnectToEnd)
{
    // Holding the fake connect keeps the test pending with nothing logged.
    connects.held = true;
    NAS record;
    record.SetActiveIP("192.0.2.10");
    auto test = controller->TestConnection(record);
    EXPECT_FALSE(test->IsDone());
    EXPECT_TRUE(log.lines.empty());
    // The connect is released and given a result before asking again, so IsDone has to look at the
    // connect anew rather than keep the earlier pending state.
    connects.held = false;
    connects.results["192.0.2.10"] = {ConnectAttempt::Outcome::Connected, 0};
    EXPECT_TRUE(test->IsDone());
    EXPECT_TRUE(test->Result());
}

// A host that is no address fails at once, before any socket is made.
TEST(ConnectProbe, HostThatIsNoAddressFailsWithoutASocket)
{
    // With no local address and a host that does not parse as an address, Check reports Failed
    // with EINVAL.
    ConnectProbe probe("", "device.example/", ReachabilityTest::WebPort, std::chrono::seconds(1));
    EXPECT_EQ(probe.Check(), ConnectAttempt::Outcome::Failed);
    EXPECT_EQ(probe.Error(), EINVAL);
}

namespace
{

// A TCP port on 127.0.0.1 that takes connects while the listener lives.
class LoopbackListener
{
public:
    // Binds to port 0 so the system picks a free loopback port, then reads it back. port stays 0
    // if bind, listen or getsockname fails, which the test asserts against.
    LoopbackListener()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { Close(); }

    // Setting fd to -1 keeps the destructor from closing the descriptor a second time after an
    // explicit Close.
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    uint16_t port = 0;

private:
    int fd = -1;
};

// Polls every millisecond while the probe is Pending. The loop has no bound of its own and returns
// the first other outcome.
ConnectAttempt::Outcome OutcomeOf(ConnectProbe& probe)
{
    ConnectAttempt::Outcome outcome;
    while ((outcome = probe.Check()) == ConnectAttempt::Outcome::Pending)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return outcome;
}

} // namespace

// The adapters are read once: an adapter's address may be gone by the time
// of a test. The connect then leaves through the machine's routing, and the
// device's port decides as before, where binding to the old address would
// have failed whatever the device does.
TEST(ConnectProbe, ALocalAddressThatIsGoneFallsBackToTheRouting)
{
    LoopbackListener open;
    LoopbackListener closed;
    ASSERT_NE(open.port, 0);
    ASSERT_NE(closed.port, 0);
    // Closing the second listener leaves a port nothing listens on, so connects to it are refused.
    closed.Close();
    struct Case
    {
        const char* local;
        uint16_t port;
        ConnectAttempt::Outcome outcome;
    };
    const Case cases[] = {
        {"127.0.0.1", open.port, ConnectAttempt::Outcome::Connected},
        {"192.0.2.77", open.port, ConnectAttempt::Outcome::Connected},
        {"127.0.0.1", closed.port, ConnectAttempt::Outcome::Refused},
        {"192.0.2.77", closed.port, ConnectAttempt::Outcome::Refused},
    };
    for (const Case& c : cases)
    {
        ConnectProbe probe(c.local, "127.0.0.1", c.port, std::chrono::seconds(5));
        EXPECT_EQ(OutcomeOf(probe), c.outcome) << c.local << " to port " << c.port;
    }
}
