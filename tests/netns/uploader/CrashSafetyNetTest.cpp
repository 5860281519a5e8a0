// The program killed outright (SIGKILL) at random moments while it works
// through a queue of uploads, and started again, round after round: at every
// moment each file is either whole on the server or still in the task file,
// no job is there twice, and in the end every file is whole on the server.
// LODESTAR_CRASH_ROUNDS sets the number of kills (bench/ferry_crash.sh runs
// many more). Needs a display (the harness passes DISPLAY).
#include "platform/ExecutableDir.h"
#include "tests/netns/uploader/UploadFixture.h"

#include <wx/log.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

const auto* const toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

int Rounds()
{
    const char* text = std::getenv("LODESTAR_CRASH_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 4;
}

class CrashSafetyNetTest : public UploadFixture, public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no display: the harness passes DISPLAY";
        std::filesystem::create_directories(home.Path() + "/Lodestar");
    }

    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
    }

    // The program as a user starts it, with a home of the test's own.
    void StartProgram()
    {
        const std::string path = ExecutableDir() + "/lodestar";
        const std::string dir = home.Path();
        program = fork();
        if (program == 0) {
            setenv("HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
            if (chdir("/") != 0)
                _exit(126);
            execl(path.c_str(), "lodestar", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(program, 0);
    }

    void KillProgram()
    {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        program = -1;
    }

    // The exit status after a regular end (SIGTERM), -1 for any other end.
    int EndProgram()
    {
        kill(program, SIGTERM);
        int status = 0;
        waitpid(program, &status, 0);
        program = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Destinations of the jobs in the task file, each as often as it is there.
    std::multiset<std::string> Stored()
    {
        FerryJobQueue stored;
        wxLogNull quiet;
        stored.LoadTasks(taskFile);
        std::multiset<std::string> destinations;
        for (size_t row = 0; row < stored.Count(); ++row)
            destinations.insert(stored.GetJob(row)->destination.ToStdString());
        return destinations;
    }

    TempDir home{"lodestar-crash-home"};
    const std::string taskFile = home.Path() + "/Lodestar/FerryTask.conf";
    pid_t program = -1;
};

TEST_F(CrashSafetyNetTest, KilledProgramLosesAndDuplicatesNoUpload)
{
    std::mt19937 random(20121231);
    std::map<std::string, std::string> files; // remote path -> bytes
    FerryJobQueue start;
    // Enough work that the queue lasts through most rounds.
    const int rounds = Rounds();
    for (int i = 0; i < 4 + 3 * rounds; ++i) {
        const std::string remote = "public/" + std::string(i % 3 == 0 ? "deep/er/" : "") + "f" + std::to_string(i) + ".bin";
        const FerryTask job = Job(remote, 100000 + random() % 600000, static_cast<unsigned>(i));
        files[remote] = Local(job);
        start.AddJob(job);
    }
    ASSERT_TRUE(start.SaveTasks(taskFile));
    // Slow enough that most kills land in the middle of a file.
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 2000000})"));

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StartProgram();
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 1500));
        KillProgram();
        const std::multiset<std::string> stored = Stored();
        for (const auto& [remote, bytes] : files) {
            EXPECT_LE(stored.count(remote), 1u) << remote << " stored twice";
            if (stored.count(remote) == 0) {
                EXPECT_TRUE(Remote(remote) == bytes) << remote << " left the task file before it was whole";
            }
        }
        EXPECT_LE(stored.size(), files.size());
    }

    ASSERT_TRUE(server->SetFaults("{}"));
    // The program's choice of the device tells that it has started up and
    // will end in order on SIGTERM.
    const std::string configuration = home.Path() + "/Lodestar/Lodestar.conf";
    std::remove(configuration.c_str());
    StartProgram();
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(configuration).find("[Selected]") != std::string::npos; }));
    EXPECT_TRUE(WaitUntil([&] {
        return Stored().empty() &&
               std::all_of(files.begin(), files.end(), [&](const auto& file) { return Remote(file.first) == file.second; });
    }));
    EXPECT_EQ(0, EndProgram());
    for (const auto& [remote, bytes] : files)
        EXPECT_TRUE(Remote(remote) == bytes) << remote;
    EXPECT_TRUE(Stored().empty());
}

} // namespace
