// One adapter, two simulated devices on its segment.

#include "NetFixture.h"
#include "tests/discovery/AnswerDatagram.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

namespace
{

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

class Discovery : public NetFixture
{
protected:
    SimDevice& First() { return sim.Device(0, 0); }
    SimDevice& Second() { return sim.Device(0, 1); }
    std::string NasId(SimDevice& device) { return device.Describe().nasId; }

    bool BothStored()
    {
        return PumpUntil([&] { return Stored(NasId(First())) && Stored(NasId(Second())); });
    }
};

} // namespace

// The request goes out once on the one socket, exactly as the protocol
// writes it; both answers are stored and the first one is chosen.
TEST_F(Discovery, BothDevicesAnswerAndTheFirstIsChosen)
{
    controller->SendDiscover();
    ASSERT_TRUE(BothStored());
    PumpFor(200);

    for (SimDevice* device : {&First(), &Second()})
    {
        const auto heard = device->Received();
        ASSERT_EQ(heard.size(), 1u) << device->Describe().hostName;
        EXPECT_EQ(heard[0].bytes, DiscoveryRequestOfLsa0());
    }
    EXPECT_EQ(controller->allDevices.size(), 2u);
    EXPECT_EQ(controller->allDevices.at(NasId(First())).GetHostname(), "simdev-0-0");
    EXPECT_EQ(controller->allDevices.at(NasId(First())).discoverySocket, controller->sockets[0].get());
    EXPECT_EQ(Count("ShowMainWindow"), 1u);
    EXPECT_EQ(Count("FillDeviceList"), 2u);
    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(config->Read("/Selected/MAC1", ""), controller->currentDevice->GetMAC1String());
}

TEST_F(Discovery, ExcludedModelIsListedButTheOtherIsChosen)
{
    ASSERT_TRUE(First().SetText("mod_id", "Avocet-31"));
    controller->SendDiscover();
    ASSERT_TRUE(BothStored());
    EXPECT_EQ(config->Read("/Selected/MAC1", ""), Second().Describe().mac);
    EXPECT_EQ(Count("ShowMainWindow"), 1u);
}

// The program hears its own broadcasts; they change nothing.
TEST_F(Discovery, OwnBroadcastsAreIgnored)
{
    DatagramSocket listener("lsa0", LodestarController::Port);
    ASSERT_EQ(listener.LastError(), 0);
    for (SimDevice& device : sim.Devices())
        ASSERT_TRUE(device.SetFlag("silent", true));
    controller->SendDiscover();
    controller->SendGetConfig();
    controller->SendAuth("admin", "admin", true, true);
    PumpFor(500);

    uint8_t buffer[LodestarSocketHandler::PacketSize];
    EXPECT_GT(listener.Receive(buffer, sizeof buffer), 0) << "the broadcast comes back to this computer";
    EXPECT_TRUE(controller->allDevices.empty());
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(Discovery, ForeignAndMalformedAnswersAreDropped)
{
    struct Case
    {
        const char* key;
        std::string json;
    };
    const Case cases[] = {
        {"bad_magic", "true"},
        {"length_delta", "5"},
        {"length_delta", "-100000"},
        {"truncate", "11"},
        {"truncate", "40"},
        {"header_mac", "\"02:99:00:00:00:01\""},
        {"customer", "\"bramble\""},
    };
    ASSERT_TRUE(Second().SetFlag("silent", true));
    for (const Case& c : cases)
    {
        controller->allDevices.clear();
        observer.calls.clear();
        ASSERT_TRUE(First().Reset());
        ASSERT_TRUE(First().Set(c.key, c.json));
        controller->SendDiscover();
        ASSERT_TRUE(First().WaitReceived(1, 2000));
        PumpFor(300);
        EXPECT_TRUE(controller->allDevices.empty()) << c.key << "=" << c.json;
        EXPECT_TRUE(observer.calls.empty()) << c.key << "=" << c.json;
    }
    ASSERT_TRUE(First().SendRaw({0x00, 0x42, 0x02}));
    ASSERT_TRUE(First().SendRaw(std::vector<uint8_t>(3000, 0x42)));
    PumpFor(300);
    EXPECT_TRUE(controller->allDevices.empty());

    ASSERT_TRUE(First().Reset());
    controller->SendDiscover();
    EXPECT_TRUE(PumpUntil([&] { return Stored(NasId(First())); })) << "a sound answer still passes";
}

TEST_F(Discovery, ForeignCustomerPassesWithTheMarker)
{
    WriteUnder(dir, "BRAMBLE_ALL", "");
    ASSERT_TRUE(First().SetText("customer", "bramble"));
    controller->SendDiscover();
    EXPECT_TRUE(BothStored());
}

// Before the program has sent anything on a socket, what arrives on it is
// not reported.
TEST_F(Discovery, NothingIsReportedBeforeTheFirstRequest)
{
    answer::Device d;
    d.mac1 = First().Describe().mac;
    d.text = "MOD_ID:Avocet41\tNAS_ID:" + answer::MacPair(NasId(First()));
    ASSERT_TRUE(First().SendRaw(answer::Discovery(d, 2, answer::MacOf("02:4c:53:00:00:01"))));
    PumpFor(300);
    EXPECT_TRUE(controller->allDevices.empty());

    controller->SendDiscover();
    EXPECT_TRUE(BothStored());
}

// A device that says it is unreachable is tested on its web port: a listening
// or refusing port on the local subnet makes it Online; a connect that fails
// otherwise (no host at the address it reports) leaves it Unreachable.
TEST_F(Discovery, UnreachableStatusIsTestedOnTheWebPort)
{
    struct Case
    {
        const char* http;
        const char* ip1;
        int status;
    };
    const Case cases[] = {
        {"serve", "192.0.2.10", 1},
        {"refuse", "192.0.2.10", 1},
        {"serve", "192.0.2.99", 4},
    };
    observer.autoSelect = false;
    ASSERT_TRUE(Second().SetFlag("silent", true));
    for (const Case& c : cases)
    {
        controller->allDevices.clear();
        ASSERT_TRUE(First().SetNumber("status", 4));
        ASSERT_TRUE(First().SetText("http", c.http));
        ASSERT_TRUE(First().SetText("ip1", c.ip1));
        controller->SendDiscover();
        ASSERT_TRUE(PumpUntil([&] { return Stored(NasId(First())) && !handler->HasPendingAnswers(); }, 15000))
            << c.http << " " << c.ip1;
        EXPECT_EQ(controller->allDevices.at(NasId(First())).status, c.status) << c.http << " " << c.ip1;
    }
    EXPECT_LT(longestPoll, std::chrono::milliseconds(500)) << "the test never blocks the caller";
}

// The full road: the remembered device gets a new address through the
// settings request, and its next discovery answer moves the uploader's jobs.
TEST_F(Discovery, RememberedDeviceIsFollowedAcrossAChangeOfAddress)
{
    ASSERT_TRUE(Second().SetFlag("silent", true));
    ASSERT_TRUE(First().SetFlag("follow_address", true));
    controller->SendDiscover();
    ASSERT_TRUE(PumpUntil([&] { return config->HasGroup("/Selected"); }));
    config->Write("/Ferry/IP", "192.0.2.10");

    NAS* edit = controller->SnapshotCurrent();
    edit->ip1 = "192.0.2.50";
    edit->SetLoginPassword("admin");
    controller->SendConfiguration(*controller->currentDevice, *edit);
    ASSERT_TRUE(configAnswerExpected);
    // The configuration answer is followed by a settings query, whose
    // discovery answer brings the new address to the remembered device.
    const std::string moved = "UpdateDeviceIP " + First().Describe().mac + " 192.0.2.50";
    ASSERT_TRUE(PumpUntil([&] { return Count(moved) == 1 && !handler->HasPendingAnswers(); }, 15000));
    EXPECT_FALSE(configAnswerExpected);
    EXPECT_EQ(First().Get("applied.PASS"), "admin");
    EXPECT_EQ(controller->currentDevice->GetIP1(), "192.0.2.50");
    EXPECT_EQ(controller->currentDevice->status, 1);
    EXPECT_EQ(config->Read("/Ferry/IP", ""), "192.0.2.50");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("admin"), std::string::npos) << line;
}

// Through the toolkit's event loop, as the application runs it.
TEST_F(Discovery, AnswersArriveThroughTheEventLoop)
{
    handler->Attach();
    wxConsoleEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer check;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (controller->allDevices.size() == 2 || Clock::now() > deadline)
            loop.Exit();
    });
    check.Start(20);
    controller->SendDiscover();
    loop.Run();
    check.Stop();
    handler->Detach();
    EXPECT_EQ(controller->allDevices.size(), 2u);
}
