// The program among a hostile device and a genuine, remembered one: the
// hostile device floods the program with answers that each ask for a
// reachability test that never completes, or puts a forged log line and
// terminal commands into its web address. Neither crowds out the genuine
// device nor reaches the log raw.
#include "discovery/NAS.h"
#include "shell/LodestarConfig.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "tests/shell/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// An address on the devices' segment where no host answers: a connect to it
// never completes.
const char* const Nobody = "http://192.0.2.99";
constexpr int Unreachable = 4;
// The third protocol version keeps the web address the device sent.
constexpr int KeepsItsAddress = 3;

void RememberTheGenuineDevice(LodestarConfig& config, SimDevices& sim)
{
    const SimDevice::Info& device = sim.Device(0, 1).Describe();
    config.Write("/Selected/MAC1", wxString(device.mac));
    config.Write("/Selected/ModelID", wxString(device.model));
}

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(RememberTheGenuineDevice));

class HostileDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The remembered device has answered the program's start.
        ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return !Current().GetHostname().empty(); }));
        ASSERT_TRUE(hostile.SetNumber("status", Unreachable));
        ASSERT_TRUE(hostile.SetNumber("version", KeepsItsAddress));
    }

    void TearDown() override
    {
        hostile.Reset();
        genuine.Reset();
    }

    NAS& Current() const { return *app.controller.currentDevice; }

    LodestarApp& app = AppUnderTest::App();
    SimDevice& hostile = AppUnderTest::Sim().Device(0, 0);
    SimDevice& genuine = AppUnderTest::Sim().Device(0, 1);
};

TEST_F(HostileDeviceTest, AThousandUntestableAnswersDoNotCrowdOutTheGenuineDevice)
{
    ASSERT_TRUE(hostile.SetText("url", Nobody));
    ASSERT_TRUE(hostile.SetNumber("repeat", 1100));
    // The genuine answer comes right after the flood.
    ASSERT_TRUE(genuine.SetNumber("delay_ms", 300));
    ASSERT_TRUE(genuine.SetText("hostname", "genuine-again"));

    app.controller.SendDiscover();
    EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return Current().GetHostname() == "genuine-again"; }, 3000));
    EXPECT_EQ(app.config->Read("/Ferry/IP", wxString()), genuine.Describe().ip);
    ASSERT_EQ(app.controller.allDevices.count(hostile.Describe().nasId), 1u);
    EXPECT_EQ(app.controller.allDevices.at(hostile.Describe().nasId).status, Unreachable);
}

TEST_F(HostileDeviceTest, AForgedLogLineInTheWebAddressNeverReachesTheLog)
{
    const std::string forged = "TestConnection() to http://192.0.2.11 successes!!!";
    ASSERT_TRUE(hostile.SetText("url", std::string(Nobody) + "\n" + forged + "\x1b[2J\x1b[H"));
    LogCapture log;

    app.controller.SendDiscover();
    ASSERT_TRUE(AppUnderTest::PumpUntil(
        [&] { return log.AnyContains("Error occurs while TestConnection() to " + std::string(Nobody)); }, 8000));
    for (const std::string& message : log.Messages()) {
        EXPECT_EQ(message.find_first_of("\n\r\x1b"), std::string::npos) << message;
        EXPECT_NE(message.rfind(forged, 0), 0u) << message;
    }
    EXPECT_TRUE(log.AnyContains("\\n" + forged + "\\x1b[2J\\x1b[H"));
}

} // namespace
