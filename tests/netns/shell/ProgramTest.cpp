// The program itself, started as a user starts it, in the test network:
// it finds a device, remembers it, ends in order on SIGTERM and SIGHUP, and
// refuses to run twice.
#include "platform/ExecutableDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display: the harness passes DISPLAY";
    }

    void TearDown() override
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    pid_t Start()
    {
        const std::string program = ExecutableDir() + "/lodestar";
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            // A working folder elsewhere: the program finds its pictures anyway.
            if (chdir("/") != 0)
                _exit(126);
            execl(program.c_str(), "lodestar", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    std::string Configuration() const
    {
        std::ifstream file(home + "/Lodestar/Lodestar.conf");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool WaitFor(const std::function<bool()>& done, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The exit status, or -1 when the program did not end in time.
    int WaitForExit(pid_t pid, int seconds)
    {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
        if (!ended)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The program must end with 0; one that does not end is left to
    // TearDown, which kills it, so it cannot hold the lock for the next test.
    void ExpectCleanExit()
    {
        const int status = WaitForExit(child, 15);
        if (status != -1)
            child = -1;
        EXPECT_EQ(status, 0);
    }

    // Whether a window with this title is on the screen.
    static bool WindowShown(const std::string& title)
    {
        FILE* tree = popen("xwininfo -root -tree 2>/dev/null", "r");
        if (!tree)
            return false;
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, tree)) > 0)
            text.append(buffer, n);
        pclose(tree);
        return text.find("\"" + title + "\": (") != std::string::npos;
    }

    TempDir homeDir{"lodestar-program-home"};
    const std::string home = homeDir.Path();
    pid_t child = -1;
};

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

TEST_F(ProgramRun, ASecondStartIsRefusedAndLeavesTheFirstAlone)
{
    child = Start();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor([&] { return Configuration().find("[Selected]") != std::string::npos; }, 20));
    const std::string before = Configuration();

    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Caution!"); }, 20)) << "no refusal shown";
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
    EXPECT_EQ(Configuration(), before);

    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

} // namespace
