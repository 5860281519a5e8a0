// The way a kept queue comes back: only what the queue does not hold yet,
// each held item answering for one kept item.
#include "uploader/FerryKeptQueue.h"

#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryRemoteName.h"

#include <gtest/gtest.h>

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

} // namespace
