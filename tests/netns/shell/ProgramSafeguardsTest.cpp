// The program itself, started as a user starts it, in the test network:
// one program per data folder however it is started, a lock left by a
// program that is gone never keeps it from starting, a settings file it
// cannot read is never replaced, and a signal ends it with its exit steps
// done while a box is open.
#include "tests/netns/shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ProgramSafeguardsTest : public ProgramRun {
protected:
    bool DeviceChosen()
    {
        return WaitFor([&] { return Configuration().find("[Selected]") != std::string::npos; }, 20);
    }

    pid_t StartSleeper()
    {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
};

// A kill -9, a crash or a power cut leaves the lock file with a process
// number that may name another live process later: here in the data folder
// and where the lock lay before (the runtime folder, named per user).
TEST_F(ProgramSafeguardsTest, ALockNamingALiveProcessThatIsNotTheProgramDoesNotKeepItFromStarting)
{
    const pid_t sleeper = StartSleeper();
    ASSERT_GT(sleeper, 0);
    ASSERT_EQ(mkdir((home + "/Lodestar").c_str(), 0700), 0);
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    for (const std::string& lock : {home + "/Lodestar/Lodestar.lock", home + "/Lodestar-" + user->pw_name + ".lock"}) {
        std::ofstream(lock) << sleeper << "\n";
        ASSERT_EQ(chmod(lock.c_str(), 0600), 0);
    }

    child = Start();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(DeviceChosen()) << "the program did not start";
    EXPECT_FALSE(WindowShown("Caution!"));
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

// As from su, sudo -u, ssh or cron: one start with a runtime folder, one
// with another or none, on one home. The second hands over and ends.
TEST_F(ProgramSafeguardsTest, StartsWithAndWithoutTheRuntimeFolderMeetOnOneDataFolder)
{
    child = Start();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(DeviceChosen());

    TempDir otherRuntime("lodestar-other-runtime");
    for (const bool withRuntime : {false, true}) {
        SCOPED_TRACE(withRuntime ? "another runtime folder" : "no runtime folder");
        User again(home);
        if (withRuntime)
            again.environment.emplace_back("XDG_RUNTIME_DIR", otherRuntime.Path());
        else
            again.unset.push_back("XDG_RUNTIME_DIR");
        const pid_t second = Start(again);
        ASSERT_GT(second, 0);
        const int status = WaitForExit(second, 15);
        if (status == -1) {
            kill(second, SIGKILL);
            waitpid(second, nullptr, 0);
        }
        EXPECT_NE(status, -1) << "a second program ran on the same data folder";
        EXPECT_FALSE(WindowShown("Caution!")) << "the running program took the hand-over";
        EXPECT_EQ(kill(child, 0), 0) << "the first program is gone";
    }
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

// A run under sudo that kept HOME left the files root's, mode 0600: the
// user's program cannot read them. It says so in a box, and a SIGTERM with
// that box open ends it at once with its exit steps: the queue is kept
// beside the task file, and none of the three files is touched.
TEST_F(ProgramSafeguardsTest, FilesItCannotReadAreLeftAsTheyWereAndASignalEndsItWithTheBoxOpen)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave files that the program's user cannot read";
    constexpr uid_t Nobody = 65534;
    const std::string data = home + "/Lodestar";
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(chown(home.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(data.c_str(), Nobody, Nobody), 0);
    const std::pair<const char*, std::string> files[] = {
        {"Lodestar.conf", "[Selected]\nMAC1=02:4c:10:00:00:01\nModelID=Avocet41\n[Web]\nUsername=admin\nPassword=YWRtaW4=\n"},
        {"NetDrives.conf", "Z:\t\\\\192.0.2.10\\public\t1\n"},
        {"FerryTask.conf", "[Info]\nTask_Num=1\n[Task-0]\nFileName=/tmp/a.jpg\nAccount=admin\nIP=192.0.2.10\nPort=21\n"},
    };
    for (const auto& [name, text] : files) {
        std::ofstream(data + "/" + name) << text;
        ASSERT_EQ(chmod((data + "/" + name).c_str(), 0600), 0);
    }

    User user(home);
    user.uid = Nobody;
    user.gid = Nobody;
    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    const std::string kept = data + "/FerryTask.kept.conf";
    EXPECT_FALSE(WaitFor([&] { return access(kept.c_str(), F_OK) == 0; }, 1)) << "kept before the exit";

    ASSERT_EQ(kill(child, SIGTERM), 0);
    const int status = WaitForExit(child, 5);
    if (status != -1)
        child = -1;
    EXPECT_EQ(status, 0) << "the open box held the program";
    for (const auto& [name, text] : files) {
        const std::string path = data + "/" + name;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, 0u) << name;
        EXPECT_EQ(FileText(path), text) << name;
    }
    struct stat keptInfo {};
    ASSERT_EQ(stat(kept.c_str(), &keptInfo), 0) << "the queue was not kept beside the task file at exit";
    EXPECT_EQ(keptInfo.st_uid, Nobody);
    EXPECT_NE(FileText(kept).find("Task_Num=0"), std::string::npos) << FileText(kept);
}

} // namespace
