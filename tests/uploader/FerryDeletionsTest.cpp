// What a removed job leaves to be deleted on its server: which jobs leave a
// deletion, that it waits for the worker to let go of the job, and that the
// task file holds it in the same write that drops the job.
#include "uploader/AddFileList.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskSaver.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>

#include <fstream>
#include <sstream>

namespace {

class FerryDeletionsTest : public JobQueueFixture, public ::testing::Test {
protected:
    wxString UploadPath(size_t row) const
    {
        const FerryTask job = *queue.GetJob(row);
        return job.RemoteFolder() + "/" + job.upload;
    }
    std::vector<wxString> PendingPaths() const
    {
        std::vector<wxString> paths;
        for (const FerryDeletion& deletion : queue.PendingDeletions())
            paths.push_back(deletion.path);
        return paths;
    }
    std::vector<FerryDeletion> ClaimAll()
    {
        return queue.ClaimDeletions([](const FerryDeletion&) { return true; });
    }
    wxString File() const { return wxString::FromUTF8(dir.Path() + "/FerryTask.conf"); }
    // A failed attempt the worker is done with.
    void FailAndRelease()
    {
        const FerryJobQueue::Ticket ticket = Take();
        queue.FailJob(ticket);
        queue.ReleaseJob(ticket);
    }

    wxLogNull quiet;
    TempDir dir{"ferry-deletions"};
};

// a Completed, b Error, c Paused, d Uploading, e Queued and never taken.
TEST_F(FerryDeletionsTest, OnlyJobsThatMayHaveWrittenTheirHiddenNameLeaveItsDeletion)
{
    AddJobs("abcde");
    Complete();
    Fail();
    PauseNext();
    Take();
    ASSERT_EQ(Listing(), "a1 b4 c6 d3 e5");
    const std::vector<wxString> expected = {UploadPath(1), UploadPath(2), UploadPath(3)};
    queue.Remove({0, 1, 2, 3, 4});
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(PendingPaths(), expected) << "the completed job and the job never taken leave none";
    for (const FerryDeletion& deletion : queue.PendingDeletions()) {
        EXPECT_EQ(deletion.login.account, "ferry");
        EXPECT_EQ(deletion.login.password, "secret");
        EXPECT_EQ(deletion.login.ip, "10.0.0.2");
        EXPECT_EQ(deletion.login.port, 21);
        EXPECT_TRUE(FerryPendingDeletions::IsDeletablePath(deletion.path)) << deletion.path;
    }
}

TEST_F(FerryDeletionsTest, TheUploadingJobsDeletionWaitsUntilTheWorkerLetsGo)
{
    AddJobs("ab");
    const FerryJobQueue::Ticket ticket = Take();
    int wakes = 0;
    queue.SetDeletionListener([&wakes] { ++wakes; });
    queue.Remove({0});
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(ClaimAll().empty()) << "the worker may still be writing to the name";
    queue.ReleaseJob(ticket);
    EXPECT_EQ(wakes, 2);
    const std::vector<FerryDeletion> claimed = ClaimAll();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(ClaimAll().empty()) << "claimed once";

    // Not done: it waits, not due, until a connection to its server.
    queue.EndDeletions({}, {claimed[0].id});
    EXPECT_TRUE(queue.ClaimDeletions([](const FerryDeletion& d) { return d.due; }).empty());
    ASSERT_EQ(ClaimAll().size(), 1u);
    queue.EndDeletions({claimed[0].id}, {});
    EXPECT_TRUE(queue.PendingDeletions().empty());
}

TEST_F(FerryDeletionsTest, AServerThatMovedOrGotANewRemovalIsTriedAgain)
{
    AddJobs("abc");
    FailAndRelease();
    queue.Remove({0});
    queue.EndDeletions({}, {ClaimAll().at(0).id});
    const auto due = [this] { return queue.ClaimDeletions([](const FerryDeletion& d) { return d.due; }).size(); };
    queue.UpdateDeviceIP("00:11:22:33:44:55", "10.0.0.9");
    const std::vector<FerryDeletion> moved = queue.PendingDeletions();
    EXPECT_EQ(moved.at(0).login.ip, "10.0.0.9");
    ASSERT_EQ(due(), 1u);
    queue.EndDeletions({}, {moved.at(0).id});

    FailAndRelease();
    queue.Remove({0});
    EXPECT_EQ(due(), 2u) << "the earlier deletion of the same login goes with the new one";
}

// Killed at any moment, the program finds a removed job either still as a
// job with its upload or as its deletion.
TEST_F(FerryDeletionsTest, TheTaskFileHoldsTheDeletionInTheWriteThatDropsTheJob)
{
    queue.SetTaskFileKeeper([] {}, [](const wxString&, const wxString&) { return true; });
    AddJobs("ab");
    FailAndRelease();
    const wxString hidden = UploadPath(0);
    int wakes = 0;
    queue.SetDeletionListener([&wakes] { ++wakes; });
    queue.Remove({0});
    EXPECT_TRUE(ClaimAll().empty()) << "the file on disk still holds the job";
    ASSERT_TRUE(queue.SaveTasks(File()));
    EXPECT_EQ(wakes, 2) << "the deletion is ready once the file no longer holds the job";
    EXPECT_EQ(ClaimAll().size(), 1u);
    wxFileConfig older(wxString(), wxString(), File(), wxString(), wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                       wxConvAuto());
    EXPECT_EQ(older.ReadLong("/Info/Task_Num", -1), 1) << "older readers still read the jobs";
    EXPECT_EQ(older.Read("/Task-0/FileName"), "/data/b");
    EXPECT_EQ(older.Read("/Delete-0/Path"), hidden);

    FerryJobQueue restarted;
    ASSERT_EQ(restarted.LoadTasks(File()), 1u);
    restarted.AddDeletions(FerryPendingDeletions::Load(File()));
    const std::vector<FerryDeletion> loaded = restarted.PendingDeletions();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].path, hidden);
    EXPECT_EQ(loaded[0].login.password, "secret");
    EXPECT_EQ(loaded[0].login.port, 21);
    EXPECT_TRUE(loaded[0].due) << "tried at start";
}

// A write of the task file that failed leaves the removed job in the file
// on disk, where a restart would find it again, its upload gone: only a
// write that reached the disk lets the deletion go.
TEST_F(FerryDeletionsTest, OnlyAWriteThatReachedTheDiskLetsADeletionGo)
{
    const std::string blocked = dir.Path() + "/not-a-folder";
    std::ofstream(blocked) << "file";
    AddFileList drops;
    FerryTaskSaver saver(queue, wxString::FromUTF8(blocked + "/FerryTask.conf"), std::chrono::milliseconds(0));
    saver.KeepDrops(drops);
    saver.Start();
    AddJobs("ab");
    FailAndRelease();
    saver.WaitUntilSaved();
    int wakes = 0;
    queue.SetDeletionListener([&wakes] { ++wakes; });
    queue.Remove({0});
    saver.WaitUntilSaved();
    EXPECT_TRUE(saver.LastWriteFailed());
    EXPECT_TRUE(ClaimAll().empty()) << "the file on disk still holds the job";
    EXPECT_EQ(wakes, 1);
    ASSERT_TRUE(queue.SaveTasks(File()));
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(ClaimAll().size(), 1u);
}

// A task file may hold anything: no path but a hidden upload name is ever
// deleted, and never the upload of a job that is still there.
TEST_F(FerryDeletionsTest, OnlyHiddenUploadNamesOfNoLiveJobAreEverDeleted)
{
    AddJobs("a");
    const FerryTask live = *queue.GetJob(0);
    const wxString upload = FerryRemoteName::NewUploadName("x.jpg");
    const struct {
        wxString path;
        bool kept;
    } cases[] = {
        {"public/" + upload, true},
        {upload, true},
        {"public/2012-05-31/Trip/" + upload, true},
        {"public/x.jpg", false},
        {"public/.x.jpg.part", false},
        {"../" + upload, false},
        {"public/../" + upload, false},
        {"/etc/" + upload, false},
        {"/" + upload, false},
        {"..\\" + upload, false},
        {"public\\..\\../" + upload, false},
        {"public/..\\" + upload, false},
        {"\\" + upload, false},
        {"public\\\\" + upload, false},
        {"public/" + FerryRemoteName::NewUploadName("a\\..\\b.jpg"), true},
        {"public/.a\\b.jpg.0123456789abcdef.part", true},
        {"public/.a\\..\\b.jpg.0123456789abcdef.part", false},
        {"public//" + upload, false},
        {"public/" + upload + "\r\nDELE x.jpg", false},
        {"", false},
        {live.RemoteFolder() + "/" + live.upload, false},
    };
    std::string text = "[Info]\nTask_Num=0\n";
    for (size_t i = 0; i < WXSIZEOF(cases); ++i) {
        FerryDeletion deletion;
        deletion.path = cases[i].path;
        text += FerryPendingDeletions::Format({deletion}).replace(0, 10, "[Delete-" + std::to_string(i) + "]");
    }
    std::ofstream(File().ToStdString(), std::ios::binary) << text;
    queue.AddDeletions(FerryPendingDeletions::Load(File()));
    std::vector<wxString> expected;
    for (const auto& c : cases) {
        if (c.kept)
            expected.push_back(c.path);
    }
    EXPECT_EQ(PendingPaths(), expected);
}

// A deletion is held when it is made to the rule it is read back by: a job
// whose folder steps out of the login's folders leaves its hidden file.
TEST_F(FerryDeletionsTest, ADeletionIsCheckedWhenItIsMadeAsWhenItIsRead)
{
    const struct {
        const char* folder;
        bool made;
    } cases[] = {
        {"public/2012-05-31", true},
        {"public/a\\b", true},
        {"public/..\\..", false},
        {"..\\x", false},
        {"public\\\\y", false},
        {"public/./y", false},
    };
    for (const auto& c : cases) {
        FerryTask job = MakeJob("a");
        job.destination = wxString(c.folder) + "/a.jpg";
        queue.AddJob(job);
        FailAndRelease();
        const wxString path = UploadPath(0);
        queue.Remove({0});
        const std::vector<FerryDeletion> made = ClaimAll();
        EXPECT_EQ(made.size(), c.made ? 1u : 0u) << c.folder;
        for (const FerryDeletion& deletion : made) {
            EXPECT_EQ(deletion.path, path);
            queue.EndDeletions({deletion.id}, {});
        }
    }
}

} // namespace
