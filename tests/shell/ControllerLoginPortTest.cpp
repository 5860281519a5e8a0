/*
 * Tests that ControllerLoginPort reads and writes the login result and share list of the
 * controller's current device, and answers -1 with no shares when there is no current device.
 */
#include "shell/ControllerLoginPort.h"

#include "discovery/LodestarController.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// A controller that finds no adapters, so it opens no socket and sends nothing.
class ControllerLoginPortTest : public ::testing::Test {
protected:
    TempHome home;
    // The scanner is given the temporary home's path and lists no interfaces, so the controller
    // has no adapter to send from.
    LodestarController controller{ AdapterScanner(home.Path().utf8_string(), [] {
        return std::vector<InterfaceAddress>{};
    }) };
    ControllerLoginPort port{ controller };
};

TEST_F(ControllerLoginPortTest, ReadsAndWritesTheCurrentDevice)
{
    ASSERT_NE(controller.currentDevice, nullptr);
    port.SetLoginResult(-1);
    EXPECT_EQ(controller.currentDevice->result, -1);
    controller.currentDevice->result = 2;
    EXPECT_EQ(port.LoginResult(), 2);
    controller.currentDevice->AddShare("music,rw");
    controller.currentDevice->AddShare("photo");
    const wxArrayString shares = port.ShareList();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0], "music,rw");
    EXPECT_EQ(shares[1], "photo");
}

TEST_F(ControllerLoginPortTest, WithoutACurrentDeviceNoAnswerEverComes)
{
    controller.currentDevice = nullptr;
    // Without a device, setting 0 and sending credentials change nothing, so the result still
    // reads -1.
    port.SetLoginResult(0);
    port.SendAuth("user", "password", true, true);
    EXPECT_EQ(port.LoginResult(), -1);
    EXPECT_EQ(port.ShareList().size(), 0u);
}

} // namespace
