// The uploader killed outright (SIGKILL) at random moments during a queue of
// uploads and started again from its task file, round after round: at every
// moment each file is either whole on the server or still in the task file,
// no job is there twice, and in the end every file is whole on the server.
// LODESTAR_CRASH_ROUNDS sets the number of kills (bench/ferry_crash.sh runs
// many more).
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

std::string DriverPath()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "ferry_upload_driver";
}

int Rounds()
{
    const char* text = std::getenv("LODESTAR_CRASH_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 4;
}

class CrashSafetyNetTest : public UploadFixture, public testing::Test {
protected:
    pid_t StartDriver()
    {
        const std::string driver = DriverPath();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(driver.c_str(), driver.c_str(), taskFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    static int Wait(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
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

    const std::string taskFile = local.Path() + "/FerryTask.conf";
};

TEST_F(CrashSafetyNetTest, KilledUploaderLosesAndDuplicatesNoJob)
{
    std::mt19937 random(20121231);
    std::map<std::string, std::string> files; // remote path -> bytes
    FerryJobQueue start;
    for (int i = 0; i < 14; ++i) {
        const std::string remote = "public/" + std::string(i % 3 == 0 ? "deep/er/" : "") + "f" + std::to_string(i) + ".bin";
        const FerryTask job = Job(remote, 100000 + random() % 1500000, static_cast<unsigned>(i));
        files[remote] = Local(job);
        start.AddJob(job);
    }
    ASSERT_TRUE(start.SaveTasks(taskFile));
    // Slow enough that most kills land in the middle of a file.
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 8000000})"));

    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t driver = StartDriver();
        ASSERT_GT(driver, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 600));
        kill(driver, SIGKILL);
        Wait(driver);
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
    const pid_t last = StartDriver();
    const int status = Wait(last);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    for (const auto& [remote, bytes] : files)
        EXPECT_TRUE(Remote(remote) == bytes) << remote;
    EXPECT_TRUE(Stored().empty());
}

} // namespace
