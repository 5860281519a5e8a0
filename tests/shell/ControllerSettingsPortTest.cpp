/*
 * Tests ControllerSettingsPort::SendConfiguration against a controller with no adapters. A request
 * that can be built returns true, sets configAnswerExpected and moves the device to
 * NAS_CONFIGURING. A request that cannot be built, or a missing current device, returns false,
 * leaves the flag clear and keeps the status. Reset gives each case a fresh online device with the
 * shared test key and an edit copy holding a password.
 */
#include "shell/ControllerSettingsPort.h"

#include "discovery/LodestarController.h"
#include "discovery/NASStatus.h"
#include "tests/discovery/TestRsaKey.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// A controller that finds no adapters, so it opens no socket and sends
// nothing, yet builds every request as it would for a device.
class ControllerSettingsPortTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    // A current device with a key, and an edit copy of it that can be sent.
    void Reset()
    {
        // configAnswerExpected is global, so it is cleared before each case and again in TearDown
        // to keep it from reaching later tests.
        configAnswerExpected = false;
        controller.currentDevice->status = NAS_ONLINE;
        controller.currentDevice->SetKey(std::string(TestRsaKey::Shared().Pkcs1Base64().mb_str()));
        // SnapshotCurrent runs after the key is set and before EditDevice is used, so the password
        // goes onto the fresh copy.
        port.SnapshotCurrent();
        port.EditDevice().SetLoginPassword(wxString("admin"));
    }

    void TearDown() override { configAnswerExpected = false; }

    TempHome home;
    LodestarController controller{ AdapterScanner(home.Path().utf8_string(), [] {
        return std::vector<InterfaceAddress>{};
    }) };
    ControllerSettingsPort port{ controller, nullptr };
};

TEST_F(ControllerSettingsPortTest, ABuiltRequestAwaitsItsAnswer)
{
    EXPECT_TRUE(port.SendConfiguration());
    EXPECT_TRUE(configAnswerExpected);
    EXPECT_EQ(controller.currentDevice->status, NAS_CONFIGURING);
}

TEST_F(ControllerSettingsPortTest, ARequestThatCannotBeBuiltSaysSoAndAwaitsNothing)
{
    const struct {
        const char* name;
        std::function<void(NAS& current, NAS& edit)> spoil;
    } cases[] = {
        { "no device key", [](NAS& current, NAS&) { current.SetKey(""); } },
        { "a key text that is no key", [](NAS& current, NAS&) { current.SetKey("bm90IGEga2V5"); } },
        { "a password too long for the key",
          [](NAS&, NAS& edit) { edit.SetLoginPassword(wxString(TestRsaKey::Shared().ModulusBytes(), 'p')); } },
    };
    for (const auto& c : cases) {
        // Each case starts from Reset so that one spoiled device does not carry into the next.
        Reset();
        c.spoil(*controller.currentDevice, port.EditDevice());
        EXPECT_FALSE(port.SendConfiguration()) << c.name;
        EXPECT_FALSE(configAnswerExpected) << c.name;
        EXPECT_EQ(controller.currentDevice->status, NAS_ONLINE) << c.name;
    }
}

TEST_F(ControllerSettingsPortTest, WithoutACurrentDeviceNothingIsSent)
{
    controller.currentDevice = nullptr;
    EXPECT_FALSE(port.SendConfiguration());
    EXPECT_FALSE(configAnswerExpected);
}

} // namespace
