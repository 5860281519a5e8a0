/*
 * Tests the adapter scanner against kernel and resolver files written under a temporary root,
 * feeding interface addresses through the scanner's address callback. Each test writes only the
 * files it needs, scans, and checks which adapters are listed and what each carries. The last two
 * tests check the controller's adapter list from the dispatch fixture and a default
 * LocalInterface.
 */
#include "DispatchFixture.h"

#include "platform/AdapterScanner.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// Prints lowercase hex, so the expected texts also check that a mixed-case MAC such as
// 00:1A:2b:... is read correctly; 18 bytes hold 17 characters and the terminator.
std::string MacText(const std::array<uint8_t, 6>& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

class AdapterScan : public ::testing::Test
{
protected:
    std::vector<NetworkAdapter> Scan(std::vector<InterfaceAddress> addresses = {}) const
    {
        // The lambda holds its own copy of addresses; with the default empty list no interface has
        // an IPv4 address.
        return AdapterScanner(root.Path(), [addresses] { return addresses; }).Scan();
    }

    TempDir root;
};

} // namespace

// A machine with the usual mix: only Ethernet and wireless adapters are
// listed, in interface-index order (not name order), each with its first
// IPv4 address, its own default gateway and the machine's first two IPv4
// name servers.
TEST_F(AdapterScan, ListsEthernetAndWirelessInIndexOrderWithTheirFacts)
{
    // lo, tun0 and gre1 use link types other than 1 and are left out; aeth sorts first by name but
    // has index 10, so it comes last.
    WriteInterface(root, {"lo", 1, 772, "00:00:00:00:00:00"});
    WriteInterface(root, {"zeth", 2, 1, "00:1A:2b:3c:4d:5e"});
    WriteInterface(root, {"wlan0", 3, 1, "02:00:00:00:00:03", true});
    WriteInterface(root, {"tun0", 4, 65534, "00:00:00:00:00:00"});
    WriteInterface(root, {"gre1", 5, 778, "00:00:00:00:00:00"});
    WriteInterface(root, {"aeth", 10, 1, "02:00:00:00:00:0a"});
    WriteUnder(root, "proc/net/route",
                     "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                     "zeth\t0002000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                     "zeth\t00000000\t0102000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                     "wlan0\t00000000\t01FEA8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
    WriteUnder(root, "etc/resolv.conf", "# comment\nsearch example\nnameserver 2001:db8::1\n"
                                        "nameserver 10.0.2.3\nnameserver 10.0.2.4\nnameserver 10.0.2.5\n");

    const auto list = Scan({{"lo", "127.0.0.1", "255.0.0.0"},
                            {"zeth", "10.0.2.15", "255.255.255.0"},
                            {"zeth:1", "10.0.3.15", "255.255.255.0"},
                            {"zeth", "10.0.4.15", "255.255.0.0"},
                            {"wlan0", "192.168.254.20", "255.255.255.0"}});

    struct Expected
    {
        const char *name, *mac, *ip, *mask, *gateway;
        bool wireless;
    };
    // aeth has no address and no route, so its address, mask and gateway are all 0.0.0.0.
    const Expected expected[] = {
        {"zeth", "00:1a:2b:3c:4d:5e", "10.0.2.15", "255.255.255.0", "10.0.2.1", false},
        {"wlan0", "02:00:00:00:00:03", "192.168.254.20", "255.255.255.0", "192.168.254.1", true},
        {"aeth", "02:00:00:00:00:0a", "0.0.0.0", "0.0.0.0", "0.0.0.0", false},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_EQ(MacText(list[i].mac), expected[i].mac);
        EXPECT_EQ(list[i].ip, expected[i].ip);
        EXPECT_EQ(list[i].mask, expected[i].mask);
        EXPECT_EQ(list[i].gateway, expected[i].gateway);
        EXPECT_EQ(list[i].wireless, expected[i].wireless);
        // The name servers are the same for every adapter.
        EXPECT_EQ(list[i].dns1, "10.0.2.3");
        EXPECT_EQ(list[i].dns2, "10.0.2.4");
    }
}

// An adapter whose cable is out keeps its static address in the kernel, and
// one switched off has no readable carrier: both are listed as disconnected,
// with no address, mask or gateway, beside one that is connected.
TEST_F(AdapterScan, AdapterWithoutCarrierIsListedWithoutAnAddress)
{
    WriteInterface(root, {"eth0", 2, 1, "02:00:00:00:00:01"});
    // eth1 stands for the adapter whose cable is out; eth2's carrier file is removed below, so its
    // state cannot be read.
    WriteInterface(root, {"eth1", 3, 1, "02:00:00:00:00:02", false, false});
    WriteInterface(root, {"eth2", 4, 1, "02:00:00:00:00:03"});
    std::filesystem::remove(root.Path() + "/sys/class/net/eth2/carrier");
    WriteUnder(root, "proc/net/route",
               "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
               "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
               "eth1\t00000000\t016433C6\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
               "eth2\t00000000\t017100CB\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");

    const auto list = Scan({{"eth0", "192.0.2.1", "255.255.255.0"},
                            {"eth1", "198.51.100.1", "255.255.255.0"},
                            {"eth2", "203.0.113.1", "255.255.255.0"}});

    struct Expected
    {
        const char *name, *ip, *mask, *gateway;
    };
    const Expected expected[] = {
        {"eth0", "192.0.2.1", "255.255.255.0", "192.0.2.1"},
        {"eth1", "0.0.0.0", "0.0.0.0", "0.0.0.0"},
        {"eth2", "0.0.0.0", "0.0.0.0", "0.0.0.0"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_EQ(list[i].ip, expected[i].ip);
        EXPECT_EQ(list[i].mask, expected[i].mask);
        EXPECT_EQ(list[i].gateway, expected[i].gateway);
    }
}

TEST_F(AdapterScan, OneNameServerLeavesTheSecondEmpty)
{
    WriteInterface(root, {"eth0", 2, 1, "02:00:00:00:00:01"});
    // No route file is written, and the adapter is still listed.
    WriteUnder(root, "etc/resolv.conf", "nameserver 10.0.2.3\n");
    const auto list = Scan();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].dns1, "10.0.2.3");
    EXPECT_EQ(list[0].dns2, "");
}

TEST_F(AdapterScan, LoopbackAndTunnelsOnlyGiveAnEmptyList)
{
    WriteInterface(root, {"lo", 1, 772, "00:00:00:00:00:00"});
    WriteInterface(root, {"tun0", 2, 65534, "00:00:00:00:00:00"});
    // Addresses on excluded interfaces do not bring those interfaces into the list.
    EXPECT_TRUE(Scan({{"lo", "127.0.0.1", "255.0.0.0"}, {"tun0", "10.8.0.1", "255.255.255.0"}}).empty());
}

TEST_F(AdapterScan, NoKernelFilesGiveAnEmptyList)
{
    // Missing sys, proc and etc files give an empty list rather than a failure.
    EXPECT_TRUE(Scan().empty());
}

// The scanned list becomes the controller's, and its first usable adapter
// the local interface.
TEST_F(DispatchFixture, ControllerListsTheScannedAdaptersAndTakesTheChosenOne)
{
    // The fixture's third adapter has no address; the local interface holds the first usable
    // adapter's address and a MAC ending in 01.
    ASSERT_EQ(controller->adapters.size(), 3u);
    EXPECT_EQ(controller->adapters[0].GetAdapterName(), "lsa0");
    EXPECT_EQ(controller->adapters[2].GetIP(), "0.0.0.0");
    EXPECT_EQ(controller->localInterface.ip, "192.0.2.1");
    EXPECT_EQ(controller->localInterface.mac[5], 0x01);
    EXPECT_TRUE(controller->sockets.empty());
}

TEST(LocalInterface, DefaultsUntilAnAdapterIsChosen)
{
    const LocalInterface local;
    // An unchosen interface has six 'a' bytes as its MAC and all ones as its address.
    EXPECT_EQ(std::string(local.mac, local.mac + 6), "aaaaaa");
    EXPECT_EQ(local.GetIPAddr(), 0xffffffffu);
}
