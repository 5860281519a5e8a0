// The program killed outright (SIGKILL) at random moments while it works
// through a queue of uploads, many of them to the same name, and started
// again, round after round: at every moment each file is either whole on the
// server under some name or still in the task file, no file is under two
// names, a file that a user would take for a finished upload is always whole,
// and in the end every file is whole on the server and no upload is left
// under its hidden name. Every other round the uploader's engine runs in a
// child of the test instead, which removes jobs while they upload, as a
// user does: a removed job may be gone, but is never doubled, and its
// hidden upload is gone from the server in the end too. Between rounds the
// user edits one file still waiting (the same size, other bytes, a later
// time): the server ends with each file as the user left it, never a mix.
// LODESTAR_CRASH_ROUNDS sets the number of kills (bench/ferry_crash.sh runs
// many more). Needs a display (the harness passes DISPLAY).
#include "platform/ExecutableDir.h"
#include "tests/netns/uploader/UploadFixture.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryRemover.h"
#include "uploader/FerryTaskSaver.h"

#include <wx/log.h>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

const auto* const toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

int Rounds()
{
    const char* text = std::getenv("LODESTAR_CRASH_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 4;
}

// The uploader's engine as the program runs it, removing a job now and
// then (an uploading one when there is one), each named in `removedLog`
// before it goes. Runs in a forked child until it is killed.
[[noreturn]] void RunRemovingEngine(const std::string& taskFile, const std::string& removedLog, unsigned seed)
{
    FerryJobQueue queue;
    const wxString path = wxString::FromUTF8(taskFile);
    queue.LoadTasks(path);
    queue.AddDeletions(FerryPendingDeletions::Load(path));
    FerryTaskSaver saver(queue, path, std::chrono::milliseconds(500));
    saver.Start();
    FerryRemover remover(queue);
    remover.Start();
    std::unique_ptr<MyFTP> ftp;
    FerryFTPThread::Start(queue, ftp);
    std::mt19937 random(seed);
    // The first removal comes early, so that every run of the engine makes one.
    for (int removals = 0;; ++removals) {
        std::this_thread::sleep_for(std::chrono::milliseconds(removals == 0 ? 50 : 100 + random() % 500));
        const size_t count = queue.Count();
        if (count == 0)
            continue;
        size_t row = random() % count;
        for (size_t r = 0; r < count && random() % 2 == 0; ++r) {
            if (queue.GetJob(r)->status == FerryTask::Uploading)
                row = r;
        }
        const std::optional<FerryTask> job = queue.GetJob(row);
        const std::string line = job->file.GetFullPath().ToStdString() + "\n";
        const int fd = open(removedLog.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(1);
        close(fd);
        queue.Remove({static_cast<int>(row)});
    }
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

    void StartRemovingEngine(unsigned seed)
    {
        program = fork();
        if (program == 0)
            RunRemovingEngine(taskFile, removedLog, seed);
        ASSERT_GT(program, 0);
    }

    // Local files of the jobs a user removed (or was about to).
    std::set<std::string> Removed()
    {
        std::set<std::string> files;
        std::istringstream lines(ReadFile(removedLog));
        for (std::string line; std::getline(lines, line);)
            files.insert(line);
        return files;
    }

    bool DeletionsPending() { return ReadFile(taskFile).find("[Delete-") != std::string::npos; }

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

    // Local files of the jobs in the task file, each as often as it is there.
    std::multiset<std::string> Stored()
    {
        FerryJobQueue stored;
        wxLogNull quiet;
        stored.LoadTasks(taskFile);
        std::multiset<std::string> files;
        for (size_t row = 0; row < stored.Count(); ++row)
            files.insert(stored.GetJob(row)->file.GetFullPath().ToStdString());
        return files;
    }

    // Local files of the stored jobs that have not chosen their final name
    // (none of them can be on the server under a name a user sees, nor get
    // there from a rename still on its way), with whether part of the file
    // is on the server under its hidden name.
    std::map<std::string, bool> Unnamed()
    {
        FerryJobQueue stored;
        wxLogNull quiet;
        stored.LoadTasks(taskFile);
        std::map<std::string, bool> files;
        for (size_t row = 0; row < stored.Count(); ++row) {
            const FerryTask job = *stored.GetJob(row);
            const std::string hidden = (job.RemoteFolder() + "/" + job.upload).utf8_string();
            if (job.storedAs.empty())
                files[job.file.GetFullPath().ToStdString()] = std::filesystem::exists(server->LocalPath(hidden));
        }
        return files;
    }

    // Every file on the server below "public" that is not hidden: the
    // names a user takes for finished uploads.
    std::vector<std::string> FinalFiles()
    {
        std::vector<std::string> found;
        const std::string root = server->LocalPath("public");
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file() && it->path().filename().string()[0] != '.')
                found.push_back(it->path().string());
        }
        return found;
    }

    size_t HiddenFiles()
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(server->LocalPath("public")))
            count += entry.is_regular_file() && entry.path().filename().string()[0] == '.';
        return count;
    }

    // How often each job's bytes are on the server under a final name; a
    // file there that is no job's whole bytes nor the foreign file is named.
    std::map<std::string, int> Copies(const std::map<std::string, std::string>& jobs, const std::string& foreign,
                                      std::vector<std::string>& strays)
    {
        std::map<std::string, std::string> byBytes;
        for (const auto& [file, bytes] : jobs)
            byBytes[bytes] = file;
        std::map<std::string, int> copies;
        for (const std::string& path : FinalFiles()) {
            const std::string bytes = ReadFile(path);
            const auto job = byBytes.find(bytes);
            if (job != byBytes.end())
                ++copies[job->second];
            else if (bytes != foreign)
                strays.push_back(path);
        }
        return copies;
    }

    TempDir home{"lodestar-crash-home"};
    const std::string taskFile = home.Path() + "/Lodestar/FerryTask.conf";
    const std::string removedLog = home.Path() + "/removed.txt";
    pid_t program = -1;
};

TEST_F(CrashSafetyNetTest, KilledProgramLosesAndDuplicatesNoUpload)
{
    std::mt19937 random(20121231);
    std::map<std::string, std::string> jobs; // local file -> its bytes now
    int edits = 0;
    FerryJobQueue start;
    // A file another camera left under one of the names.
    const std::string foreign = RandomBytes(300000, 4242);
    std::filesystem::create_directories(server->LocalPath("public/same"));
    WriteFile(server->LocalPath("public/same/IMG_0001.JPG"), foreign);
    // Enough work that the queue lasts through most rounds; every third job
    // goes to a name other jobs share.
    const int rounds = Rounds();
    for (int i = 0; i < 4 + 3 * rounds; ++i) {
        const std::string remote = i % 3 == 1 ? "public/same/IMG_000" + std::to_string(i % 2 + 1) + ".JPG"
                                              : "public/" + std::string(i % 3 == 0 ? "deep/er/" : "") + "f" +
                                                    std::to_string(i) + ".bin";
        const FerryTask job = Job(remote, 100000 + random() % 600000, static_cast<unsigned>(i));
        jobs[job.file.GetFullPath().ToStdString()] = Local(job);
        start.AddJob(job);
    }
    ASSERT_TRUE(start.SaveTasks(taskFile));
    // Slow enough that most kills land in the middle of a file.
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 2000000})"));

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % 2 == 0)
            StartProgram();
        else
            StartRemovingEngine(static_cast<unsigned>(random()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 1500));
        KillProgram();
        const std::multiset<std::string> stored = Stored();
        const std::set<std::string> removed = Removed();
        std::vector<std::string> strays;
        std::map<std::string, int> copies = Copies(jobs, foreign, strays);
        EXPECT_TRUE(strays.empty()) << strays.front() << " is no file whole";
        for (const auto& [file, bytes] : jobs) {
            EXPECT_LE(stored.count(file), 1u) << file << " stored twice";
            EXPECT_LE(copies[file], 1) << file << " sent twice";
            if (stored.count(file) == 0 && removed.count(file) == 0) {
                EXPECT_EQ(copies[file], 1) << file << " left the task file before it was whole";
            }
        }
        EXPECT_LE(stored.size(), jobs.size());
        EXPECT_TRUE(ReadFile(server->LocalPath("public/same/IMG_0001.JPG")) == foreign);

        // One file still waiting is edited each round, as a user saves a
        // picture again: its start rewritten at the same size. A file that
        // is partly on the server is taken first.
        std::vector<std::string> waiting;
        for (const auto& [file, begun] : Unnamed()) {
            if (removed.count(file) == 0 && copies[file] == 0)
                waiting.insert(begun ? waiting.begin() : waiting.end(), file);
        }
        if (!waiting.empty()) {
            const std::string& file = waiting.front();
            std::string& bytes = jobs[file];
            const std::string start = RandomBytes(std::min<size_t>(bytes.size(), 65536), static_cast<unsigned>(random()));
            bytes.replace(0, start.size(), start);
            WriteFile(file, bytes);
            ++edits;
        }
    }

    ASSERT_TRUE(server->SetFaults("{}"));
    // The program's choice of the device tells that it has started up and
    // will end in order on SIGTERM.
    const std::string configuration = home.Path() + "/Lodestar/Lodestar.conf";
    std::remove(configuration.c_str());
    StartProgram();
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(configuration).find("[Selected]") != std::string::npos; }));
    EXPECT_TRUE(WaitUntil([&] { return Stored().empty() && !DeletionsPending(); }));
    EXPECT_EQ(0, EndProgram());
    std::vector<std::string> strays;
    std::map<std::string, int> copies = Copies(jobs, foreign, strays);
    EXPECT_TRUE(strays.empty()) << strays.front();
    const std::set<std::string> removed = Removed();
    if (rounds > 1) {
        EXPECT_FALSE(removed.empty()) << "the rounds removed no job";
    }
    std::printf("%d rounds, %zu jobs, %zu removed, %d edited\n", rounds, jobs.size(), removed.size(), edits);
    for (const auto& [file, bytes] : jobs) {
        if (removed.count(file) > 0)
            EXPECT_LE(copies[file], 1) << file;
        else
            EXPECT_EQ(copies[file], 1) << file;
    }
    EXPECT_TRUE(ReadFile(server->LocalPath("public/same/IMG_0001.JPG")) == foreign);
    EXPECT_EQ(HiddenFiles(), 0u) << "an upload, or a removed job's, was left under its hidden name";
    EXPECT_TRUE(Stored().empty());
}

} // namespace
