// The single-instance lock: held while its program lives, gone the moment
// it ends however it ends, whatever the lock file says.
#include "platform/InstanceLock.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = InstanceLock::Result;

class InstanceLockTest : public ::testing::Test {
protected:
    // Another program: a process that takes the lock and then waits.
    pid_t StartHolder()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            InstanceLock lock;
            const char verdict = lock.Acquire(path) == Result::Acquired ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = write(ready[1], &verdict, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char verdict = 0;
        const bool held = read(ready[0], &verdict, 1) == 1 && verdict == 'y';
        close(ready[0]);
        return held ? pid : -1;
    }

    void End(pid_t pid, int signal)
    {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
    }

    TempDir dir{"lodestar-lock"};
    const std::string path = dir.Path() + "/Lodestar.lock";
};

TEST_F(InstanceLockTest, IsHeldWhileItsProgramRunsAndFreeTheMomentItEndsHoweverItEnds)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const pid_t holder = StartHolder();
        ASSERT_GT(holder, 0);
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(path), Result::HeldByAnother);
        End(holder, signal);
        EXPECT_EQ(lock.Acquire(path), Result::Acquired) << "a lock of a program that is gone";
    }
    struct stat made {};
    ASSERT_EQ(stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
}

// The lock file of an earlier kind held the process number of its program;
// a number that now names another live process keeps no start away.
TEST_F(InstanceLockTest, ANumberInTheFileNamingALiveProcessDoesNotHoldIt)
{
    const pid_t sleeper = fork();
    if (sleeper == 0) {
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(sleeper, 0);
    std::ofstream(path) << sleeper << "\n";
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(path), Result::Acquired);
    End(sleeper, SIGKILL);
}

// The programs it starts (gio, the file manager) outlive it at times; they
// must not keep the lock.
TEST_F(InstanceLockTest, IsNotHeldOnByAProgramItStarted)
{
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(path), Result::Acquired);
    // The pipe's end closes in the child when it runs the other program.
    int execed[2];
    ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
    const pid_t started = fork();
    if (started == 0) {
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(started, 0);
    close(execed[1]);
    char byte;
    EXPECT_EQ(read(execed[0], &byte, 1), 0);
    close(execed[0]);
    lock.Release();
    InstanceLock next;
    EXPECT_EQ(next.Acquire(path), Result::Acquired);
    End(started, SIGKILL);
}

TEST_F(InstanceLockTest, IsUnavailableWhereNoFileCanBeMade)
{
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir.Path() + "/missing/Lodestar.lock"), Result::Unavailable);
}

} // namespace
