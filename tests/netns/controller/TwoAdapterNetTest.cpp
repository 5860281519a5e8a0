// Two adapters with a device each, and a third adapter that is down.

#include "NetFixture.h"

namespace
{

// Registers the toolkit environment with the test runner, which sets it up before any test of this
// file runs and tears it down after the last one.
const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Per its use here, sim.Device takes the adapter's index first, so OnFirst is the device on lsa0
// and OnSecond the device on lsa1.
class TwoAdapters : public NetFixture
{
protected:
    SimDevice& OnFirst() { return sim.Device(0, 0); }
    SimDevice& OnSecond() { return sim.Device(1, 0); }

    // Gets both devices into the controller's list, then wipes what every device heard and what
    // the observer recorded, so a test that calls this sees only the traffic of its own requests.
    void DiscoverBoth()
    {
        controller->SendDiscover();
        ASSERT_TRUE(PumpUntil([&] {
            return Stored(OnFirst().Describe().nasId) && Stored(OnSecond().Describe().nasId);
        }));
        // Lets traffic still under way from the discovery arrive before the clear; without it,
        // late packets could land after the clear and be counted by the test.
        PumpFor(200);
        for (SimDevice& device : sim.Devices())
            device.ClearReceived();
        observer.calls.clear();
    }
};

} // namespace

TEST_F(TwoAdapters, EveryUsableAdapterGetsASocket)
{
    ASSERT_EQ(controller->adapters.size(), 3u);
    EXPECT_EQ(controller->adapters[2].GetIP(), "0.0.0.0");
    ASSERT_EQ(controller->sockets.size(), 2u);
    EXPECT_EQ(controller->sockets[0]->Device(), "lsa0");
    EXPECT_EQ(controller->sockets[1]->Device(), "lsa1");
    EXPECT_EQ(controller->localInterface.ip, "192.0.2.1");
}

// InitSocket rebuilds the sockets from the adapter list, which includes the added adapter; its
// socket cannot be made, one error line is logged, and the two working sockets are still made.
TEST_F(TwoAdapters, AdapterWhoseSocketFailsIsLoggedAndLeftOut)
{
    controller->sockets.clear();
    AdapterInfo missing;
    missing.adapterName = "lsa-missing";
    missing.ip = "192.0.2.77";
    missing.mask = "255.255.255.0";
    controller->adapters.push_back(missing);
    controller->InitSocket();
    EXPECT_EQ(controller->sockets.size(), 2u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Error at wxDatagramSocket(): 19");
}

// The same request, bytes of the local interface lsa0, leaves on each
// adapter; each device is known by the socket it answered on.
TEST_F(TwoAdapters, DiscoveryGoesOutOnEachAdapter)
{
    controller->SendDiscover();
    ASSERT_TRUE(PumpUntil([&] { return controller->allDevices.size() == 2; }));
    PumpFor(200);
    // Each device hears exactly one request, and it carries lsa0's bytes even on the second
    // adapter.
    for (SimDevice* device : {&OnFirst(), &OnSecond()})
    {
        const auto heard = device->Received();
        ASSERT_EQ(heard.size(), 1u) << device->Describe().hostName;
        EXPECT_EQ(heard[0].bytes, DiscoveryRequestOfLsa0());
    }
    // Each stored device remembers the socket at the same index as the adapter it answered on.
    EXPECT_EQ(controller->allDevices.at(OnFirst().Describe().nasId).discoverySocket, controller->sockets[0].get());
    EXPECT_EQ(controller->allDevices.at(OnSecond().Describe().nasId).discoverySocket, controller->sockets[1].get());
}

TEST_F(TwoAdapters, EveryOtherRequestGoesOutOnEachAdapterToo)
{
    DiscoverBoth();
    controller->SelectNAS(controller->allDevices.at(OnSecond().Describe().nasId));
    controller->SendGetConfig();
    controller->SendAuth("admin", "admin", true, false);
    ASSERT_TRUE(OnFirst().WaitReceived(2, 2000));
    ASSERT_TRUE(OnSecond().WaitReceived(2, 2000));
    // Both devices already hold two requests; the extra pump leaves time for any further one to
    // show up, so the exact-size checks below would catch it.
    PumpFor(200);
    const auto first = OnFirst().Received();
    const auto second = OnSecond().Received();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(first[i].bytes, second[i].bytes);
    // Selecting the second device does not narrow these sends: both devices hear the same two
    // requests in send order, config first, then auth.
    EXPECT_EQ(CodeOf(first[0]), 0x91);
    EXPECT_EQ(CodeOf(first[1]), 0x41);
}

// The wizard's request goes only to the adapter its device was found on.
TEST_F(TwoAdapters, WizardRequestGoesOnlyOnItsDevicesAdapter)
{
    DiscoverBoth();
    // Copy of the stored entry, so setting a password on it leaves the controller's device
    // untouched.
    NAS settings = controller->allDevices.at(OnSecond().Describe().nasId);
    settings.SetAdminPW("new admin password");
    controller->SendWizConfig(settings);
    ASSERT_TRUE(OnSecond().WaitReceived(1, 2000));
    PumpFor(300);
    const auto heard = OnSecond().Received();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(CodeOf(heard[0]), 0x49);
    EXPECT_TRUE(OnFirst().Received().empty());
    // The new password must appear in no log line.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("new admin password"), std::string::npos) << line;
}

// A default NAS was never found on any socket, so the wizard request has nowhere to go and neither
// device hears anything within 300 ms.
TEST_F(TwoAdapters, WizardRequestOfADeviceFoundOnNoSocketIsNotSent)
{
    NAS settings;
    controller->SendWizConfig(settings);
    PumpFor(300);
    EXPECT_TRUE(OnFirst().Received().empty());
    EXPECT_TRUE(OnSecond().Received().empty());
}

TEST_F(TwoAdapters, AnswerToTheDisconnectedAdaptersMacIsTaken)
{
    // The first device stamps its answer with the MAC of the last adapter, the one that is down;
    // the answer must still be stored.
    ASSERT_TRUE(OnFirst().SetText("header_mac", sim.Adapters().back().mac));
    controller->SendDiscover();
    EXPECT_TRUE(PumpUntil([&] { return Stored(OnFirst().Describe().nasId); }));
}

// The settings request admits one configuration answer; the answer to the
// settings query that follows it finds the gate closed.
TEST_F(TwoAdapters, ConfigurationGateAdmitsOneAnswer)
{
    DiscoverBoth();
    controller->SelectNAS(controller->allDevices.at(OnFirst().Describe().nasId));
    NAS* edit = controller->SnapshotCurrent();
    edit->SetLoginPassword("admin");
    controller->SendConfiguration(*controller->currentDevice, *edit);
    // Waits up to 15 s until the list has been refilled and no answer is pending; then the device
    // must have heard two requests, the gate must be closed and the list filled only once.
    ASSERT_TRUE(PumpUntil([&] { return Count("FillDeviceList") > 0 && !handler->HasPendingAnswers(); }, 15000));
    ASSERT_TRUE(OnFirst().WaitReceived(2, 2000)) << "the settings request and the query";
    PumpFor(300);
    EXPECT_FALSE(configAnswerExpected);
    EXPECT_EQ(Count("FillDeviceList"), 1u);
}
