// A start with jobs left in the task file finishes the queue: every stored
// job is uploaded, a half-sent one continues from what the server has under
// its upload name, jobs stored without one (as older versions wrote them)
// are uploaded too, and the task file is emptied as they complete.
#include "platform/UserPaths.h"
#include "tests/netns/uploader_app/UploaderNet.h"
#include "tests/support/TempDir.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/window/FerryUploader.h"

std::unique_ptr<SimFtpServer> UploaderNet::server;

namespace {

struct StoredJob {
    std::string name;
    size_t size;
    std::string remote;
    std::string bytes;
};

TempDir files("lodestar-restart");
std::vector<StoredJob> stored = {
    {"a.bin", 150000, "public/queued/a.bin", {}},
    {"b.bin", 123457, "public/queued/deeper/b.bin", {}},
    {"c.txt", 0, "public/c.txt", {}},
};

// The state an earlier run left: a task file of three jobs, the second of
// which had sent its first half under its upload name when the program
// ended; the others have no upload name yet.
void LeaveQueue(LodestarConfig& config, SimDevices& sim)
{
    UploaderNet::Prepare(config, sim);
    std::vector<FerryTask> jobs;
    unsigned seed = 7;
    for (StoredJob& job : stored) {
        const std::string path = files.Path() + "/" + job.name;
        job.bytes = UploaderNet::MakeFile(path, job.size, seed++);
        FerryTask task;
        task.file = wxFileName(wxString::FromUTF8(path));
        task.account = wxString::FromUTF8(UploaderNet::server->User());
        task.password = wxString::FromUTF8(UploaderNet::server->Password());
        task.destination = wxString::FromUTF8(job.remote);
        task.ip = wxString(UploaderNet::server->Address());
        task.mac = config.Read("/Ferry/MAC", wxString());
        task.port = UploaderNet::server->Port();
        task.status = FerryTask::Paused;
        jobs.push_back(task);
    }
    const StoredJob& half = stored[1];
    jobs[1].upload = FerryRemoteName::NewUploadName(wxString::FromUTF8(half.name));
    std::filesystem::create_directories(UploaderNet::server->LocalPath("public/queued/deeper"));
    std::ofstream(UploaderNet::server->LocalPath("public/queued/deeper/" + jobs[1].upload.utf8_string()),
                  std::ios::binary)
        << half.bytes.substr(0, half.size / 2);
    ASSERT_TRUE(FerryTaskFile::Save(UserPaths::DataDir() + "/FerryTask.conf", jobs));
}

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new AppUnderTest(LeaveQueue));
::testing::Environment* const serverStop = ::testing::AddGlobalTestEnvironment(new UploaderNet::ServerStop);

TEST(UploaderRestartNetTest, TheStoredQueueIsFinished)
{
    FerryUploader& uploader = *AppUnderTest::App().uploader;
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return UploaderNet::AllCompleted(uploader.Queue(), stored.size()); },
                                        60000));
    for (const StoredJob& job : stored)
        EXPECT_TRUE(UploaderNet::ReadFile(UploaderNet::server->LocalPath(job.remote)) == job.bytes) << job.remote;
    // The half-sent file was continued, not sent again.
    const std::vector<std::string> commands = UploaderNet::server->CommandLog();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "REST " + std::to_string(stored[1].size / 2)),
              commands.end());
    EXPECT_TRUE(AppUnderTest::PumpUntil([&] { return FerryTaskFile::Load(uploader.TaskFilePath()).empty(); }));
}

} // namespace
