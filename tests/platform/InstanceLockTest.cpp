// The single-instance lock: held while its program lives, gone the moment
// it ends however it ends, whatever the lock file says or whoever owns it.
#include "platform/InstanceLock.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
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
            const char verdict = lock.Acquire(dir.Path(), path) == Result::Acquired ? 'y' : 'n';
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
        EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::HeldByAnother);
        End(holder, signal);
        EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::Acquired) << "a lock of a program that is gone";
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
    EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::Acquired);
    End(sleeper, SIGKILL);
}

// The programs it starts (gio, the file manager) outlive it at times; they
// must not keep the lock.
TEST_F(InstanceLockTest, IsNotHeldOnByAProgramItStarted)
{
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(dir.Path(), path), Result::Acquired);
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
    EXPECT_EQ(next.Acquire(dir.Path(), path), Result::Acquired);
    End(started, SIGKILL);
}

// Two starts on one folder where the user cannot open the lock file (a run
// under sudo left it root's, mode 0600) or cannot write the folder (and no
// lock file is there): the second is still kept out.
TEST_F(InstanceLockTest, KeepsASecondTakerOutWhateverTheUserMayNotOpenOrWrite)
{
    const auto twoTakers = [this] {
        InstanceLock first;
        InstanceLock second;
        if (first.Acquire(dir.Path(), path) != Result::Acquired)
            return 1;
        return second.Acquire(dir.Path(), path) == Result::HeldByAnother ? 0 : 2;
    };
    std::ofstream(path) << "";
    EXPECT_EQ(RunWithUnreadableFile(path, dir.Path(), twoTakers), 0) << "1: not taken, 2: taken twice";
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(RunInReadOnlyFolder(dir.Path(), twoTakers), 0) << "1: not taken, 2: taken twice";
}

// A build that locks only the lock file, running beside this one: whichever
// runs first keeps the other out.
TEST_F(InstanceLockTest, AnOlderBuildThatLocksTheFileAloneAndThisOneKeepEachOtherOut)
{
    const auto olderBuild = [this] {
        return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    };
    const int older = olderBuild();
    ASSERT_GE(older, 0);
    ASSERT_EQ(flock(older, LOCK_EX | LOCK_NB), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::HeldByAnother);
    close(older);

    ASSERT_EQ(lock.Acquire(dir.Path(), path), Result::Acquired);
    const int later = olderBuild();
    ASSERT_GE(later, 0);
    EXPECT_NE(flock(later, LOCK_EX | LOCK_NB), 0) << "an older build started later got in";
    close(later);
}

TEST_F(InstanceLockTest, IsUnavailableWithoutTheFolderAndSaysWhy)
{
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir.Path() + "/missing", dir.Path() + "/missing/Lodestar.lock"), Result::Unavailable);
    EXPECT_EQ(lock.Error(), ENOENT);
    EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::Acquired);
    EXPECT_EQ(lock.Error(), 0);
}

// Where the folder cannot be locked (a file system that locks no folders,
// or a network one whose locks need a descriptor open for writing), the
// lock file keeps a second program out; only where it cannot be locked
// either does the program run without a lock, and a lock that failed never
// counts as one.
class InstanceLockRefusedTest : public InstanceLockTest {
protected:
    void Refuse(const char* what)
    {
        setenv("LODESTAR_FLOCK_REFUSES", what, 1);
        const int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        EXPECT_NE(flock(folder, LOCK_EX | LOCK_NB), 0) << "folder locks are not refused";
        close(folder);
    }

    void TearDown() override { unsetenv("LODESTAR_FLOCK_REFUSES"); }

    // 0: the first of two takers holds the lock and the second is kept out.
    int TwoTakers()
    {
        InstanceLock first;
        InstanceLock second;
        if (first.Acquire(dir.Path(), path) != Result::Acquired || first.Error() != 0)
            return 1;
        return second.Acquire(dir.Path(), path) == Result::HeldByAnother ? 0 : 2;
    }
};

TEST_F(InstanceLockRefusedTest, TheLockFileKeepsASecondTakerOutWhereTheFolderCannotBeLocked)
{
    for (const char* refused : {"folders", "folders read-only"}) {
        SCOPED_TRACE(refused);
        Refuse(refused);
        EXPECT_EQ(TwoTakers(), 0) << "1: not taken, 2: taken twice";
        struct stat made {};
        ASSERT_EQ(stat(path.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 0777, 0600u);
    }
    // A lock file the user may only read is locked as it is, where a
    // descriptor open for reading can be locked.
    Refuse("folders");
    EXPECT_EQ(RunWithReadOnlyFile(path, dir.Path(), [this] { return TwoTakers(); }), 0)
        << "1: not taken, 2: taken twice";
}

TEST_F(InstanceLockRefusedTest, AnOlderBuildHoldingTheLockFileKeepsItOutWhereTheFolderCannotBeLocked)
{
    Refuse("folders read-only");
    const int older = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(older, 0);
    ASSERT_EQ(flock(older, LOCK_EX | LOCK_NB), 0);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir.Path(), path), Result::HeldByAnother);
    close(older);
}

// Neither the folder nor a lock file that opens for reading alone can be
// locked: no lock, whatever the second taker does, and the user is told why.
TEST_F(InstanceLockRefusedTest, WithNeitherLockTheProgramRunsUnlockedAndSaysWhy)
{
    Refuse("folders read-only");
    std::ofstream(path) << "";
    const auto unlocked = [this] {
        InstanceLock first;
        InstanceLock second;
        if (first.Acquire(dir.Path(), path) != Result::Unavailable || first.Error() != ENOLCK)
            return 1;
        return second.Acquire(dir.Path(), path) == Result::Unavailable ? 0 : 2;
    };
    EXPECT_EQ(RunWithReadOnlyFile(path, dir.Path(), unlocked), 0) << "1: counted as a lock, 2: a lock was held";
}

} // namespace
