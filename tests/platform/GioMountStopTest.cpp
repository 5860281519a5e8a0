// A stop ends gio runs from another thread: the gio that waits on a device
// is killed and the run returns, and a run after the stop starts no gio.
// gio here is a stand-in on PATH whose mount never ends, as against a
// device that does not answer; the address is loopback all the same, as
// this test runs outside the test network.
#include "platform/GioMount.h"
#include "platform/GioStop.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class GioMountStopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::ofstream gio(tools.Path() + "/gio");
            gio << "#!/bin/sh\necho $$ > '" << started << "'\nexec sleep 600\n";
        }
        ASSERT_EQ(chmod((tools.Path() + "/gio").c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (tools.Path() + ":" + oldPath).c_str(), 1);
    }

    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // The stand-in's process id once it runs; -1 until then.
    pid_t StartedGio() const
    {
        pid_t pid = -1;
        std::ifstream(started) >> pid;
        return pid;
    }

    TempDir tools{"lodestar-gio-stop"};
    const std::string started = tools.Path() + "/started";
    std::string oldPath;
};

TEST_F(GioMountStopTest, AStopKillsTheWaitingGio)
{
    GioStop stop;
    pid_t gio = -1;
    std::thread stopper([&] {
        while ((gio = StartedGio()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop.Trigger();
    });
    const GioMount::Outcome outcome =
        GioMount::Mount("smb://127.0.0.1/public/", "admin", "admin", std::chrono::hours(1), &stop);
    stopper.join();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(kill(gio, 0) != 0 && errno == ESRCH) << "the gio outlived its run";
    EXPECT_TRUE(stop.Triggered());
}

TEST_F(GioMountStopTest, NoGioStartsAfterTheStop)
{
    GioStop stop;
    stop.Trigger();
    stop.Trigger();
    const GioMount::Outcome outcome = GioMount::Mount("smb://127.0.0.1/public/", "", "", GioMount::Limit, &stop);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(StartedGio(), -1);
}

} // namespace
