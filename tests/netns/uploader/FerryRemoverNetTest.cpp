// Removed jobs against a real server: their hidden uploads go from the
// server, at once or at the next login when the server was away, and
// nothing else is ever deleted. And a file whose name is no valid UTF-8
// travels from a dropped folder to the server under its readable name.
#include "tests/netns/uploader/UploadFixture.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryRemover.h"
#include "uploader/FerryRouter.h"
#include "uploader/MediaTagReader.h"

namespace {

// The server cuts each faulty transfer after CutAfter bytes, so a failed job leaves 100000 of its
// 300000 bytes under its hidden name, as the first test asserts.
constexpr size_t FileSize = 300000;
constexpr size_t CutAfter = 100000;

// Gives the router empty tags for every file, so nothing read from the file's contents shapes the
// route.
class NoTags : public MediaTagReader {
public:
    MediaTags Read(const wxString&) override { return {}; }
};

class FerryRemoverNetTest : public UploadFixture, public testing::Test {
protected:
    // A job that fails with part of the file under its hidden name.
    uint64_t FailedJob(const std::string& destination, unsigned seed)
    {
        // The fault is cleared only after the job reaches Error; clearing it earlier could let the
        // job complete, and leaving it set would cut later jobs too.
        EXPECT_TRUE(server->SetFaults(R"({"cut_after": )" + std::to_string(CutAfter) + "}"));
        const uint64_t id = Add(Job(destination, FileSize, seed));
        EXPECT_TRUE(WaitUntil([&] { return Status(id) == FerryTask::Error; }));
        EXPECT_TRUE(server->SetFaults("{}"));
        return id;
    }
    bool OnServer(const std::string& remote)
    {
        bool exists = false;
        Remote(remote, &exists);
        return exists;
    }
    std::vector<std::string> Deletes()
    {
        std::vector<std::string> deletes;
        for (const std::string& line : Commands(false)) {
            // rfind at position 0 is a prefix test, and substr(5) keeps the path after "DELE ".
            // The log is read without clearing, and the result is sorted so comparisons ignore
            // order.
            if (line.rfind("DELE ", 0) == 0)
                deletes.push_back(line.substr(5));
        }
        std::sort(deletes.begin(), deletes.end());
        return deletes;
    }
    // Dereferences the row unchecked, so callers take rows while the job is still in the queue,
    // before Remove.
    int RowOf(uint64_t id) { return static_cast<int>(*queue.RowOf(id)); }

    FerryRemover remover{queue};
};

TEST_F(FerryRemoverNetTest, RemovedUploadingAndFailedJobsLeaveNoHiddenFileAndNothingElseGoes)
{
    // Final names the removed jobs would have taken, written by others.
    const std::string foreign = RandomBytes(5000, 7);
    // Others' files sit under the final names the removed jobs would have taken; they must survive
    // the removal untouched.
    WriteFile(server->LocalPath("public/u.bin"), foreign);
    WriteFile(server->LocalPath("public/f.bin"), foreign);
    StartWorker();
    const uint64_t failed = FailedJob("public/f.bin", 1);
    const std::string failedUpload = UploadPath(failed);
    ASSERT_EQ(CutAfter, Remote(failedUpload).size());

    // At 2000000 bytes per second a 6 MiB upload runs for about three seconds, long enough to
    // remove it mid-transfer once 200000 bytes have arrived.
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 2000000})"));
    const uint64_t uploading = Add(Job("public/u.bin", 6 * 1024 * 1024, 2));
    const FerryTask next = Job("public/n.bin", 20000, 3);
    const uint64_t after = Add(next);
    const std::string uploadingUpload = UploadPath(uploading);
    ASSERT_TRUE(WaitUntil([&] { return Remote(uploadingUpload).size() > 200000; }));
    remover.Start();
    // Clears the command log so Deletes later sees only what the removal caused.
    Commands();
    EXPECT_EQ(2, queue.Remove({RowOf(failed), RowOf(uploading)}));

    EXPECT_TRUE(WaitUntil([&] { return !OnServer(failedUpload) && !OnServer(uploadingUpload); }));
    // The job queued behind the removed ones must still complete, so removal does not stall the
    // worker.
    ASSERT_TRUE(WaitUntil([&] { return Status(after) == FerryTask::Completed; }));
    EXPECT_TRUE(WaitUntil([&] { return queue.PendingDeletions().empty(); }));
    remover.Stop();
    StopWorker();
    std::vector<std::string> expected = {failedUpload, uploadingUpload};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Deletes(), expected) << "each job's own hidden name, once, with its folder";
    EXPECT_TRUE(foreign == Remote("public/u.bin"));
    EXPECT_TRUE(foreign == Remote("public/f.bin"));
    EXPECT_TRUE(Local(next) == Remote("public/n.bin"));
    // No hidden name is left in the folder, only the three final names.
    EXPECT_EQ(Listing("public"), (std::vector<std::string>{"f.bin", "n.bin", "u.bin"}));
}

// The server is away when the job is removed; the program is restarted
// with the deletion in its task file, and the next login to that server
// (the worker's, for another job) deletes it.
TEST_F(FerryRemoverNetTest, DeletionWaitsForTheNextLoginToItsServerAlsoAfterARestart)
{
    StartWorker();
    const uint64_t failed = FailedJob("public/deep/f.bin", 1);
    const std::string hidden = UploadPath(failed);
    StopWorker();
    // With the server down, the remover's attempt fails; the deletion must stay pending, neither
    // due nor claimed.
    ASSERT_TRUE(server->Stop());
    remover.Start();
    queue.Remove({RowOf(failed)});
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<FerryDeletion> pending = queue.PendingDeletions();
        return pending.size() == 1 && !pending[0].due && !pending[0].claimed;
    })) << "tried once and kept";
    remover.Stop();
    const wxString taskFile = wxString::FromUTF8(local.Path() + "/FerryTask.conf");
    // The pending deletion goes into the task file, which the restarted queue reads back.
    ASSERT_TRUE(queue.SaveTasks(taskFile));

    ASSERT_TRUE(server->Start());
    // The partial upload is still on the server after it restarts, so the later deletion is really
    // tested.
    ASSERT_EQ(CutAfter, Remote(hidden).size());
    FerryJobQueue restarted;
    restarted.AddDeletions(FerryPendingDeletions::Load(taskFile));
    ASSERT_EQ(1u, restarted.PendingDeletions().size());
    const FerryTask other = Job("public/o.bin", 20000, 2);
    restarted.AddJob(other);
    // Clears the log so Deletes counts only the worker's session.
    Commands();
    std::unique_ptr<MyFTP> client;
    FerryFTPThread* worker = FerryFTPThread::Start(restarted, client);
    // Row 0 is the other job, the only job the restarted queue holds; the deletion rides on the
    // login made for it.
    ASSERT_TRUE(WaitUntil([&] { return restarted.GetJob(0)->status == FerryTask::Completed; }));
    FerryFTPThread::Stop(worker);
    EXPECT_FALSE(OnServer(hidden));
    EXPECT_TRUE(restarted.PendingDeletions().empty());
    EXPECT_EQ(Deletes(), std::vector<std::string>{hidden});
    EXPECT_TRUE(Local(other) == Remote("public/o.bin"));
}

TEST_F(FerryRemoverNetTest, Latin1FileNameArrivesWholeUnderItsReadableNameAlsoAfterARestart)
{
    const std::string folder = local.Path() + "/Cam";
    std::filesystem::create_directories(folder);
    const std::string bytes = RandomBytes(150000, 5);
    WriteFile(folder + "/caf\xe9.jpg", bytes);
    NoTags tags;
    FerryRouter router(queue, tags);
    // A fixed clock makes the dated folder in the destination predictable.
    router.SetClock([] { return wxDateTime(31, wxDateTime::May, 2012); });
    AddFileItem drop;
    drop.paths.Add(wxString::FromUTF8(folder));
    drop.share = "public";
    drop.dirChosen = true;
    drop.login.account = server->User();
    drop.login.password = server->Password();
    drop.login.ip = server->Address();
    drop.login.port = server->Port();
    ASSERT_TRUE(router.AddFiles(drop));
    ASSERT_EQ(1u, queue.Count());
    const FerryTask routed = *queue.GetJob(0);
    EXPECT_EQ(routed.file.GetFullName(), wxString::FromUTF8("caf\xC3\xA9.jpg"));
    // A matching size shows the router reached the file through its raw name.
    EXPECT_EQ(routed.size, bytes.size()) << "the file is found by its own bytes";
    EXPECT_EQ(routed.destination, wxString::FromUTF8("public/2012-05-31/Cam/caf\xC3\xA9.jpg"));

    const wxString taskFile = wxString::FromUTF8(local.Path() + "/FerryTask.conf");
    ASSERT_TRUE(queue.SaveTasks(taskFile));
    FerryJobQueue restarted;
    ASSERT_EQ(1u, restarted.LoadTasks(taskFile));
    EXPECT_EQ(restarted.GetJob(0)->size, bytes.size());
    std::unique_ptr<MyFTP> client;
    FerryFTPThread* worker = FerryFTPThread::Start(restarted, client);
    // Waits for any settled status and checks Completed separately, so a failed upload reports its
    // status instead of timing out.
    ASSERT_TRUE(WaitUntil([&] { return restarted.GetJob(0)->status != FerryTask::Queued &&
                                       restarted.GetJob(0)->status != FerryTask::Uploading; }));
    FerryFTPThread::Stop(worker);
    EXPECT_EQ(FerryTask::Completed, restarted.GetJob(0)->status);
    EXPECT_TRUE(bytes == Remote("public/2012-05-31/Cam/caf\xC3\xA9.jpg"));
}

} // namespace
