// The way a kept queue comes back: only what the queue does not hold yet,
// each held item answering for one kept item; and the kept file once taken
// back, until a write of the queue reaches the task file.
#include "uploader/FerryKeptQueue.h"

#include "tests/support/TempDir.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <fstream>
#include <set>

namespace {

FerryTask Job(const wxString& file, const wxString& upload, const wxString& destination = "public/a.jpg")
{
    FerryTask job;
    job.file.Assign(file);
    job.upload = upload;
    job.destination = destination;
    return job;
}

TEST(FerryKeptQueue, AJobIsHeldByItsUploadNameFileAndDestination)
{
    const wxString upload = FerryRemoteName::NewUploadName("a.jpg");
    const FerryTask held = Job("/data/a.jpg", upload);
    const struct {
        const char* what;
        FerryTask kept;
        bool same;
    } cases[] = {
        {"the same job", Job("/data/a.jpg", upload), true},
        {"stored before it had an upload name", Job("/data/a.jpg", ""), true},
        {"another job of the same file", Job("/data/a.jpg", FerryRemoteName::NewUploadName("a.jpg")), false},
        {"another file", Job("/data/b.jpg", upload), false},
        {"another destination", Job("/data/a.jpg", upload, "photo/a.jpg"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FerryKeptQueue::SameJob(c.kept, held), c.same) << c.what;
}

TEST(FerryKeptQueue, EachHeldItemAnswersForOneKeptItem)
{
    AddFileItem drop;
    drop.paths.Add("/data/folder");
    drop.share = "public";
    drop.login.ip = "192.0.2.10";
    drop.login.port = 21;
    AddFileItem other = drop;
    other.login.ip = "192.0.2.11";
    FerryDeletion deletion;
    deletion.login = drop.login;
    deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName("gone.jpg"));
    FerryDeletion elsewhere = deletion;
    elsewhere.login.port = 2121;
    const FerryTask job = Job("/data/a.jpg", FerryRemoteName::NewUploadName("a.jpg"));
    const FerryTask unnamed = Job("/data/b.jpg", "");

    FerryKeptQueue::Contents kept{{job, unnamed, unnamed}, {drop, drop, other}, {deletion, elsewhere}};
    FerryKeptQueue::Contents held{{job, Job("/data/b.jpg", FerryRemoteName::NewUploadName("b.jpg"))}, {drop}, {deletion}};
    const FerryKeptQueue::Contents added = FerryKeptQueue::NotHeld(kept, held);

    ASSERT_EQ(added.jobs.size(), 1u);
    EXPECT_TRUE(added.jobs[0].upload.empty());
    ASSERT_EQ(added.drops.size(), 2u) << "a drop kept twice and held once comes back once";
    EXPECT_EQ(added.drops[1].login.ip, "192.0.2.11");
    ASSERT_EQ(added.deletions.size(), 1u);
    EXPECT_EQ(added.deletions[0].login.port, 2121);
    EXPECT_TRUE(FerryKeptQueue::NotHeld(kept, kept).jobs.empty()) << "taken back twice";
}

// The queue took back a kept file's jobs beside those of the task file
// (a.jpg, a drop and a deletion); since then a job, a drop and a deletion
// were added.
class FerryKeptFileTest : public ::testing::Test {
protected:
    static AddFileItem Drop(const wxString& path)
    {
        AddFileItem drop;
        drop.paths.Add(path);
        drop.paths.Add(path + "/more");
        drop.share = "public";
        drop.login.ip = "192.0.2.10";
        drop.login.port = 21;
        return drop;
    }

    static FerryDeletion Deletion(const wxString& name)
    {
        FerryDeletion deletion;
        deletion.login.ip = "192.0.2.10";
        deletion.login.port = 21;
        deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName(name));
        return deletion;
    }

    std::unique_ptr<FerryKeptFile> TakenBack() const
    {
        return std::make_unique<FerryKeptFile>(kept, std::vector<FerryTaskFile::StoredJob>{jobs[0]},
                                               std::vector<AddFileItem>{drops[0]},
                                               std::vector<FerryDeletion>{deletions[0]});
    }

    std::multiset<wxString> KeptNames() const
    {
        std::multiset<wxString> names;
        for (const FerryTask& job : FerryTaskFile::Load(kept))
            names.insert(job.file.GetFullName());
        return names;
    }

    TempDir dir{"ferry-kept-file"};
    const wxString kept = wxString::FromUTF8(dir.Path() + "/FerryTask.kept.conf");
    // As the queue copies them for a write: the task file's job a.jpg, the
    // kept job b.jpg and c.jpg added since, each with its own stored form.
    const std::vector<FerryTaskFile::StoredJob> jobs = FerryTaskFile::StoredJobs(
        {Job("/data/a.jpg", FerryRemoteName::NewUploadName("a.jpg")),
         Job("/data/b.jpg", FerryRemoteName::NewUploadName("b.jpg")),
         Job("/data/c.jpg", FerryRemoteName::NewUploadName("c.jpg"))});
    const std::vector<AddFileItem> drops{Drop("/data/Holiday"), Drop("/data/Later")};
    const std::vector<FerryDeletion> deletions{Deletion("gone.jpg"), Deletion("removed.jpg")};
};

TEST_F(FerryKeptFileTest, GoesWithTheFirstWriteThatReachesTheTaskFile)
{
    ASSERT_TRUE(FerryPendingDrops::Save(kept, jobs, drops, deletions));
    std::unique_ptr<FerryKeptFile> file = TakenBack();
    EXPECT_FALSE(file->Settle(false, jobs, drops, deletions));
    EXPECT_TRUE(wxFileExists(kept));
    EXPECT_TRUE(file->Settle(true, jobs, drops, deletions));
    EXPECT_FALSE(wxFileExists(kept));
}

// A kill now loses nothing the task file lacks; a kept job that is done
// is gone from the kept file, so the next start does not take it back.
TEST_F(FerryKeptFileTest, WhileTheTaskFileCannotBeWrittenItHoldsWhatTheQueueHoldsBeyondIt)
{
    std::ofstream(kept.utf8_string()) << "[Info]\nTask_Num=0\n";
    std::unique_ptr<FerryKeptFile> file = TakenBack();
    // The task file's drop, half routed, still counts as the task file's.
    std::vector<AddFileItem> routing = drops;
    routing[0].routedPaths = 1;
    EXPECT_FALSE(file->Settle(false, jobs, routing, deletions));
    EXPECT_EQ(KeptNames(), (std::multiset<wxString>{"b.jpg", "c.jpg"}));
    const std::vector<AddFileItem> keptDrops = FerryPendingDrops::Load(kept);
    ASSERT_EQ(keptDrops.size(), 1u);
    EXPECT_EQ(keptDrops[0].paths[0], "/data/Later");
    const std::vector<FerryDeletion> keptDeletions = FerryPendingDeletions::Load(kept);
    ASSERT_EQ(keptDeletions.size(), 1u);
    EXPECT_EQ(keptDeletions[0].path, deletions[1].path);

    EXPECT_FALSE(file->Settle(false, {jobs[0], jobs[2]}, {drops[0]}, {deletions[0]}));
    EXPECT_EQ(KeptNames(), std::multiset<wxString>{"c.jpg"}) << "the finished job stayed kept";
    EXPECT_TRUE(FerryPendingDrops::Load(kept).empty());
    EXPECT_TRUE(FerryPendingDeletions::Load(kept).empty());

    // Nothing beyond the task file: the file goes, which takes no room on
    // a full disk.
    EXPECT_TRUE(file->Settle(false, {jobs[0]}, {drops[0]}, {deletions[0]}));
    EXPECT_FALSE(wxFileExists(kept));
}

} // namespace
