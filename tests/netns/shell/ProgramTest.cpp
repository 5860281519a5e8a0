// The program itself, started as a user starts it, in the test network:
// it finds a device, remembers it, ends in order on SIGTERM and SIGHUP
// without waiting for a device that does not answer, and runs once.
#include "tests/netns/shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class ProgramTest : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramTest, RemembersTheDeviceItFoundAndEndsInOrderOnTheSignal)
{
    child = Start();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor([&] { return Configuration().find("[Selected]") != std::string::npos; }, 20))
        << "the program did not choose the device";
    EXPECT_NE(Configuration().find("MAC1=02:4c:10:00:00:01"), std::string::npos) << Configuration();

    ASSERT_EQ(kill(child, GetParam()), 0);
    ExpectCleanExit();
    EXPECT_NE(Configuration().find("ModelID="), std::string::npos);
}

// The running program is asked to show itself (ProgramHandOffTest); one
// that cannot be reached leaves the second start to say that it runs.
TEST_F(ProgramRun, ASecondStartEndsAndLeavesTheFirstAlone)
{
    child = Start();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor([&] { return Configuration().find("[Selected]") != std::string::npos; }, 20));
    const std::string before = Configuration();

    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_NE(WaitForExit(second, 15), -1) << "the second start did not end";
    EXPECT_FALSE(WindowShown("Caution!")) << "the running program took the hand-over";

    ASSERT_EQ(unlink((home + "/Lodestar/Lodestar.sock").c_str()), 0);
    const pid_t third = Start();
    ASSERT_GT(third, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Caution!"); }, 20)) << "no refusal shown";
    kill(third, SIGKILL);
    waitpid(third, nullptr, 0);
    EXPECT_EQ(Configuration(), before);

    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

// A drive letter marked to reconnect at login whose device never answers:
// gio waits on it (here a stand-in gio that never ends its mount). Exit ends
// that gio instead of waiting for it.
TEST_F(ProgramRun, ExitEndsTheRemountOfADeviceThatDoesNotAnswer)
{
    TempDir tools("lodestar-fake-gio");
    const std::string started = tools.Path() + "/mount.pid";
    {
        std::ofstream gio(tools.Path() + "/gio");
        gio << "#!/bin/sh\n"
               "case \"$1\" in\n"
               "  mount) echo $$ > '" << started << "'; exec sleep 600 ;;\n"
               "  *) echo \"gio: $*: no such location\" >&2; exit 1 ;;\n"
               "esac\n";
    }
    ASSERT_EQ(chmod((tools.Path() + "/gio").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home + "/Lodestar").c_str(), 0700), 0);
    std::ofstream(home + "/Lodestar/NetDrives.conf") << "Z:\t\\\\192.0.2.99\\public\t1\n";

    User user(home);
    user.environment.emplace_back("PATH", tools.Path() + ":" + std::getenv("PATH"));
    child = Start(user);
    ASSERT_GT(child, 0);
    pid_t gio = -1;
    ASSERT_TRUE(WaitFor([&] { return bool(std::ifstream(started) >> gio); }, 20)) << "the letter was not mounted";

    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
    const bool gioGone = kill(gio, 0) != 0 && errno == ESRCH;
    EXPECT_TRUE(gioGone) << "the mount's gio outlived the program";
    if (!gioGone)
        kill(gio, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

} // namespace
