// The program started with a remembered device that is gone from the
// network: the main window waits for its name, gives up on the thirty-first
// tick and sends the user to the device list, where a new discovery finds
// the devices that are there.
#include "discovery/NAS.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/netns/shell/AppUnderTest.h"

#include <gtest/gtest.h>

namespace {

void RememberAGoneDevice(LodestarConfig& config, SimDevices&)
{
    config.Write("/Selected/MAC1", "02:4c:99:99:00:01");
    config.Write("/Selected/ModelID", "Avocet23");
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberAGoneDevice));

TEST(GoneDeviceTest, MainWindowGivesUpAndTheDeviceListFindsTheOthers)
{
    LodestarApp& app = AppUnderTest::App();
    AppUnderTest::Pump(300);
    app.ShowMainWindow();
    // The window is on the screen before the wait runs out, as it is when a
    // user watches it.
    AppUnderTest::Pump(300);
    ASSERT_TRUE(app.mainDlg->IsShown());
    EXPECT_TRUE(app.mainDlg->IsWaiting());
    EXPECT_EQ(app.mainDlg->GetNameText(), "Loading ...");

    for (int tick = 0; tick < Lodestar_MainDlg::WaitTickLimit; ++tick)
        app.mainDlg->OnWaitTick();
    EXPECT_TRUE(app.mainDlg->IsShown());
    app.mainDlg->OnWaitTick();
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_TRUE(app.seekerDlg->IsShown());
    EXPECT_FALSE(app.config->HasGroup("/Selected"));

    const int devices = static_cast<int>(AppUnderTest::Sim().Devices().size());
    ASSERT_TRUE(
        AppUnderTest::PumpUntil([&] { return app.seekerDlg->GetDeviceList()->GetItemCount() == devices; }));
    AppUnderTest::Pump(300);
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_EQ(app.controller.currentDevice, nullptr);
}

} // namespace
