// The program started with a remembered device among two simulated devices:
// it asks that device for its settings and shows it, and the uploader's
// account of another device is dropped.
#include "discovery/NAS.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/netns/shell/AppUnderTest.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t SettingsQuery = 0x91;

void RememberSecondDevice(LodestarConfig& config, SimDevices& sim)
{
    const SimDevice::Info& device = sim.Device(0, 1).Describe();
    config.Write("/Selected/MAC1", wxString(device.mac));
    config.Write("/Selected/ModelID", wxString(device.model));
    // The uploader logged in to the other device.
    config.Write("/Ferry/MAC", wxString(sim.Device(0, 0).Describe().mac));
    config.Write("/Ferry/Username", "ferry");
    config.Write("/Ferry/IP", "192.0.2.10");
    config.Write("/Ferry/x", 20);
    config.Write("/Ferry/y", 30);
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberSecondDevice));

class RememberedStartTest : public ::testing::Test {
protected:
    LodestarApp& app = AppUnderTest::App();
    SimDevices& sim = AppUnderTest::Sim();
};

TEST_F(RememberedStartTest, AsksTheRememberedDeviceAndDropsAnotherDevicesUploaderAccount)
{
    const SimDevice::Info& remembered = sim.Device(0, 1).Describe();
    ASSERT_NE(app.controller.currentDevice, nullptr);
    EXPECT_EQ(app.controller.currentDevice->GetMAC1String(), remembered.mac);
    EXPECT_EQ(app.controller.currentDevice->GetModID(), remembered.model);

    for (const char* key : {"/Ferry/MAC", "/Ferry/Username", "/Ferry/IP"})
        EXPECT_FALSE(app.config->HasEntry(key)) << key;
    EXPECT_EQ(app.config->ReadLong("/Ferry/x", 0), 20);
    EXPECT_EQ(app.config->ReadLong("/Ferry/y", 0), 30);

    // The query is broadcast and carries the remembered device's MAC.
    SimDevice& device = sim.Device(0, 1);
    ASSERT_TRUE(device.WaitReceived(1, 5000));
    const std::vector<SimDatagram> heard = device.Received();
    ASSERT_FALSE(heard.empty());
    const std::vector<uint8_t>& query = heard.front().bytes;
    ASSERT_GE(query.size(), 18u);
    EXPECT_EQ(query[3], SettingsQuery);
    const auto mac = device.MacBytes();
    EXPECT_TRUE(std::equal(mac.begin(), mac.end(), query.begin() + 12));

    // Nothing is shown before the pause is over, and nothing is discovered.
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_FALSE(app.seekerDlg->IsShown());
}

TEST_F(RememberedStartTest, ShowsTheDeviceOnceItHasAnswered)
{
    SimDevice& device = sim.Device(0, 1);
    // The simulated device answers the settings query with a configuration
    // answer, where a real one follows it with a discovery answer; a
    // discovery request makes it send that answer.
    app.controller.SendDiscover();
    ASSERT_TRUE(AppUnderTest::PumpUntil(
        [&] { return app.controller.currentDevice->GetHostname() == device.Describe().hostName; }));

    app.ShowMainWindow();
    EXPECT_TRUE(app.mainDlg->IsShown());
    EXPECT_EQ(app.mainDlg->GetNameText(), device.Describe().hostName);
    EXPECT_EQ(app.mainDlg->GetIPText(), device.Describe().ip);
    EXPECT_FALSE(app.mainDlg->IsWaiting());
    EXPECT_EQ(app.config->Read("/Selected/MAC1", wxString()), device.Describe().mac);
    // The answer of the remembered device records its address for the uploader.
    EXPECT_EQ(app.config->Read("/Ferry/IP", wxString()), device.Describe().ip);
}

} // namespace
