#pragma once

// The program itself, started as a user starts it, in the test network: a
// fixture that runs build/bin/lodestar with a home folder of the test's own
// and waits for what it does.
#include "platform/ExecutableDir.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class ProgramRun : public ::testing::Test {
protected:
    // Who starts the program and where it keeps its files.
    struct User {
        explicit User(std::string home) : home(std::move(home)) {}

        std::string home;
        uid_t uid = geteuid();
        gid_t gid = getegid();
        // Set in the program's environment beside HOME and the XDG folders.
        std::vector<std::pair<std::string, std::string>> environment;
        // Taken out of it after that.
        std::vector<std::string> unset;
        // Where the program's standard error goes, when not the test's.
        std::string errorLog;
    };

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

    pid_t Start() { return Start(User(home)); }

    pid_t Start(const User& user)
    {
        const std::string program = ExecutableDir() + "/lodestar";
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("HOME", user.home.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", user.home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (user.home + "/.config").c_str(), 1);
            for (const auto& [name, value] : user.environment)
                setenv(name.c_str(), value.c_str(), 1);
            for (const std::string& name : user.unset)
                unsetenv(name.c_str());
            if (!user.errorLog.empty()) {
                const int log = open(user.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (log < 0 || dup2(log, STDERR_FILENO) < 0)
                    _exit(124);
            }
            if (user.uid != geteuid() && (setgid(user.gid) != 0 || setuid(user.uid) != 0))
                _exit(125);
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
    static bool WindowShown(const std::string& title) { return WindowCount(title) > 0; }

    // How many windows with this title are on the screen.
    static int WindowCount(const std::string& title)
    {
        FILE* tree = popen("xwininfo -root -tree 2>/dev/null", "r");
        if (!tree)
            return 0;
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, tree)) > 0)
            text.append(buffer, n);
        pclose(tree);
        const std::string named = "\"" + title + "\": (";
        int count = 0;
        for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + named.size()))
            ++count;
        return count;
    }

    static constexpr uid_t Nobody = 65534;

    // An ordinary user's home and data folder: nobody's, made by root.
    User OrdinaryUser()
    {
        User user(home);
        user.uid = Nobody;
        user.gid = Nobody;
        EXPECT_EQ(mkdir(data.c_str(), 0700), 0);
        EXPECT_EQ(chown(home.c_str(), Nobody, Nobody), 0);
        EXPECT_EQ(chown(data.c_str(), Nobody, Nobody), 0);
        return user;
    }

    // A file of the data folder, left by root (mode 0600) or the user's.
    void Leave(const std::string& name, const std::string& text, bool roots)
    {
        const std::string path = data + "/" + name;
        std::ofstream(path) << text;
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        if (!roots) {
            ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
        }
    }

    // Ends the program with SIGTERM: it must end with 0 within the time.
    void Terminate(int seconds)
    {
        ASSERT_EQ(kill(child, SIGTERM), 0);
        const int status = WaitForExit(child, seconds);
        if (status != -1)
            child = -1;
        EXPECT_EQ(status, 0) << "the program did not end in time";
    }

    TempDir homeDir{"lodestar-program-home"};
    const std::string home = homeDir.Path();
    const std::string data = home + "/Lodestar";
    pid_t child = -1;
};
