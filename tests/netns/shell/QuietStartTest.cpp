// The program started with no remembered device while no device answers:
// the device list comes up on the sixth tick of the start-up timer. Once
// the devices answer, a refresh lists them, and none is chosen by itself.
#include "discovery/NAS.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarTaskBarIcon.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/netns/shell/AppUnderTest.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUnderTest(nullptr));

class QuietStartTest : public ::testing::Test {
protected:
    LodestarApp& app = AppUnderTest::App();
    SimDevices& sim = AppUnderTest::Sim();
};

TEST_F(QuietStartTest, DeviceListComesUpOnTheSixthTick)
{
    for (int i = 0; i < LodestarApp::StartupTickLimit; ++i) {
        app.StartupTick();
        EXPECT_FALSE(app.seekerDlg->IsShown()) << "tick " << i + 1;
    }
    app.StartupTick();
    EXPECT_TRUE(app.seekerDlg->IsShown());
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_EQ(app.seekerDlg->GetDeviceList()->GetItemCount(), 0);
    EXPECT_TRUE(app.seekerDlg->IsAutoSelect());

    // With no device remembered the notification-area menu offers the list.
    const std::unique_ptr<wxMenu> menu(app.taskBarIcon->CreatePopupMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindItem(ID_TRAY_SEEKER), nullptr);
    EXPECT_EQ(menu->FindItem(ID_TRAY_SEEKER)->GetItemLabelText(), "Hide Seeker");
    EXPECT_EQ(menu->FindItem(ID_TRAY_MAIN_SCREEN), nullptr);
}

TEST_F(QuietStartTest, RefreshFindsTheDevicesOnceTheyAnswer)
{
    for (SimDevice& device : sim.Devices())
        ASSERT_TRUE(device.SetFlag("silent", false));
    wxCommandEvent click(wxEVT_BUTTON, Lodestar_SeekerDlg::ID_Refresh);
    app.seekerDlg->GetRefreshButton()->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(AppUnderTest::PumpUntil(
        [&] { return app.seekerDlg->GetDeviceList()->GetItemCount() == static_cast<int>(sim.Devices().size()); }));
    AppUnderTest::Pump(300);
    EXPECT_FALSE(app.mainDlg->IsShown());
    EXPECT_FALSE(app.config->HasGroup("/Selected"));
}

} // namespace
