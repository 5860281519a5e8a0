// The way a kept queue comes back: only what the queue does not hold yet,
// each held item answering for one kept item; the kept file beside a task
// file that cannot be written, holding how the queue differs from it; and
// runs of the program on such a task file, one after the other.
#include "uploader/FerryKeptQueue.h"

#include "tests/support/TempDir.h"
#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryRouter.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/MediaTagReader.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <filesystem>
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

// The task file holds the job a.jpg, the drop Holiday and a deletion; the
// queue holds besides them the jobs b.jpg and c.jpg, the drop Later and
// another deletion.
class FerryKeptFileTest : public ::testing::Test {
protected:
    static AddFileItem Drop(const wxString& path, uint64_t id)
    {
        AddFileItem drop;
        drop.id = id;
        drop.paths.Add(path);
        drop.paths.Add(path + "/more");
        drop.share = "public";
        drop.login.ip = "192.0.2.10";
        drop.login.port = 21;
        return drop;
    }

    static FerryDeletion Deletion(const wxString& name, uint64_t id)
    {
        FerryDeletion deletion;
        deletion.id = id;
        deletion.login.ip = "192.0.2.10";
        deletion.login.port = 21;
        deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName(name));
        return deletion;
    }

    std::unique_ptr<FerryKeptFile> Beside() const
    {
        return std::make_unique<FerryKeptFile>(kept, FerryKeptFile::TaskFileItems{{jobs[0]}, {drops[0]}, {deletions[0]}});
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
    const std::vector<AddFileItem> drops{Drop("/data/Holiday", 1), Drop("/data/Later", 2)};
    const std::vector<FerryDeletion> deletions{Deletion("gone.jpg", 1), Deletion("removed.jpg", 2)};
};

// Once a write reaches the task file, the task file holds the queue: the
// kept file goes, and a later write that cannot reach it keeps only what
// changed since.
TEST_F(FerryKeptFileTest, GoesWithTheFirstWriteThatReachesTheTaskFile)
{
    std::unique_ptr<FerryKeptFile> file = Beside();
    file->Settle(false, jobs, drops, deletions);
    EXPECT_TRUE(wxFileExists(kept));
    file->Settle(true, jobs, drops, deletions);
    EXPECT_FALSE(wxFileExists(kept));
    file->Settle(false, jobs, drops, deletions);
    EXPECT_FALSE(wxFileExists(kept)) << "the task file holds it all";
    file->Settle(false, {jobs[0], jobs[1]}, drops, deletions);
    EXPECT_EQ(FerryTaskFile::ReadNamed(IniGroups::ParseFile(kept.utf8_string()), "Finished-").size(), 1u);
}

// A kill now loses nothing the task file lacks, and the task file's own
// items stay the task file's, what became of them beside them; a kept job
// that is done is gone from the kept file, so the next start does not take
// it back.
TEST_F(FerryKeptFileTest, WhileTheTaskFileCannotBeWrittenItHoldsHowTheQueueDiffersFromIt)
{
    std::ofstream(kept.utf8_string()) << "[Info]\nTask_Num=0\n";
    std::unique_ptr<FerryKeptFile> file = Beside();
    std::vector<AddFileItem> routing = drops;
    routing[0].routedPaths = 1;
    routing[0].routedUpTo = "/data/Holiday/more/x.jpg";
    file->Settle(false, jobs, routing, deletions);
    EXPECT_EQ(KeptNames(), (std::multiset<wxString>{"b.jpg", "c.jpg"}));
    const std::vector<AddFileItem> keptDrops = FerryPendingDrops::Load(kept);
    ASSERT_EQ(keptDrops.size(), 1u);
    EXPECT_EQ(keptDrops[0].paths[0], "/data/Later");
    const IniGroups groups = IniGroups::ParseFile(kept.utf8_string());
    const std::vector<FerryPendingDrops::Progress> moved = FerryPendingDrops::ReadProgress(groups);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].drop.paths[0], "/data/Holiday");
    EXPECT_EQ(moved[0].routedPaths, 1u);
    EXPECT_EQ(moved[0].routedUpTo, "/data/Holiday/more/x.jpg");
    const std::vector<FerryDeletion> keptDeletions = FerryPendingDeletions::Load(kept);
    ASSERT_EQ(keptDeletions.size(), 1u);
    EXPECT_EQ(keptDeletions[0].path, deletions[1].path);

    // The task file's job finished, its deletion done and its drop routed
    // to its end; c.jpg is all the queue holds.
    routing[0].routedPaths = 2;
    file->Settle(false, {jobs[2]}, {routing[0]}, {});
    EXPECT_EQ(KeptNames(), std::multiset<wxString>{"c.jpg"}) << "the finished job stayed kept";
    const IniGroups after = IniGroups::ParseFile(kept.utf8_string());
    EXPECT_TRUE(FerryPendingDrops::Read(after).empty());
    EXPECT_TRUE(FerryPendingDeletions::Read(after).empty());
    const std::vector<FerryTask> finished = FerryTaskFile::ReadNamed(after, "Finished-");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].upload, jobs[0].form->upload);
    ASSERT_EQ(FerryPendingDrops::ReadProgress(after).size(), 1u);
    EXPECT_EQ(FerryPendingDrops::ReadProgress(after)[0].routedPaths, 2u) << "routed to its end";
    ASSERT_EQ(FerryPendingDeletions::Read(after, "Deleted-").size(), 1u);

    // Nothing differs from the task file: the file goes, which takes no
    // room on a full disk.
    file->Settle(false, {jobs[0]}, {drops[0]}, {deletions[0]});
    EXPECT_FALSE(wxFileExists(kept));
}

// Runs of the program whose task file can be read but not written: each
// takes the queue up from the task file and the kept file, routes two
// files of a dropped folder, sends every job but the last one routed (an
// exit leaves it Paused), and ends with a write that does not reach the
// task file. The first of them also removes a job of the task file and
// does its deletion. The run after them can write the task file.
class FerryKeptRunsTest : public ::testing::Test {
protected:
    class NoTags : public MediaTagReader {
    public:
        MediaTags Read(const wxString&) override { return {}; }
    };

    struct Run {
        Run(const wxString& taskFile, const wxString& keptFile, const wxString& writesTo)
            : saver(queue, writesTo, std::chrono::milliseconds(0)), router(queue, tags)
        {
            router.KeepProgressIn(drops);
            saver.KeepDrops(drops);
            FerryKeptQueue::TakenUp up = FerryKeptQueue::TakeUp(taskFile, keptFile, queue, drops);
            saver.KeepBeside(std::move(up.kept));
            if (up.keptRead)
                saver.SaveNow();
        }

        // Routes the first drop until `files` more jobs are made; the names
        // of the files routed.
        std::vector<wxString> Route(size_t files)
        {
            const size_t before = queue.Count();
            const std::optional<AddFileItem> first = drops.CopyFirst({});
            if (first && router.AddFiles(*first, [&] { return queue.Count() >= before + files; }))
                drops.RemoveFirst();
            std::vector<wxString> routed;
            for (size_t row = before; row < queue.Count(); ++row)
                routed.push_back(queue.GetJob(row)->file.GetFullName());
            return routed;
        }

        // Sends each queued job but the last one, as the worker would.
        void SendAllButTheLast()
        {
            size_t queued = 0;
            for (size_t row = 0; row < queue.Count(); ++row)
                queued += queue.GetJob(row)->status == FerryTask::Queued;
            for (; queued > 1; --queued) {
                const auto taken = queue.TakeNextJob();
                ASSERT_TRUE(taken);
                queue.AddSent(taken->ticket, taken->task.size);
                queue.FinishJob(taken->ticket, false, true);
                queue.ReleaseJob(taken->ticket);
            }
        }

        void Remove(const wxString& name)
        {
            for (size_t row = 0; row < queue.Count(); ++row) {
                if (queue.GetJob(row)->file.GetFullName() == name) {
                    ASSERT_EQ(queue.Remove({static_cast<int>(row)}), 1);
                    return;
                }
            }
            FAIL() << name << " is not queued";
        }

        void DoDeletions()
        {
            std::vector<uint64_t> done;
            for (const FerryDeletion& deletion : queue.ClaimDeletions([](const FerryDeletion&) { return true; }))
                done.push_back(deletion.id);
            queue.EndDeletions(done, {});
        }

        std::multiset<wxString> Unfinished() const
        {
            std::multiset<wxString> names;
            for (const FerryTask& job : queue.UnfinishedJobs())
                names.insert(job.file.GetFullName());
            return names;
        }

        FerryJobQueue queue;
        AddFileList drops;
        NoTags tags;
        FerryTaskSaver saver;
        FerryRouter router;
    };

    // The task file with the jobs t1.jpg and t2.jpg, the dropped folder
    // Trip of six files and a deletion; the kept file with the job k.jpg.
    void Prepare()
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove_all(entry.path());
        const std::string trip = dir.Path() + "/Trip";
        ASSERT_TRUE(wxMkdir(wxString::FromUTF8(trip)));
        for (int i = 1; i <= 6; ++i)
            std::ofstream(trip + "/k" + std::to_string(i) + ".bin") << "file " << i;
        ASSERT_TRUE(wxMkdir(cannot)) << "a folder stands where the writes go";
        AddFileItem drop;
        drop.paths.Add(wxString::FromUTF8(trip));
        drop.share = "public";
        drop.dirChosen = true;
        drop.login = {"ferry", "secret", "192.0.2.10", "00:11:22:33:44:55", 21};
        drop.shareList = {"public,rw"};
        FerryDeletion done;
        done.login = drop.login;
        done.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName("d1.jpg"));
        ASSERT_TRUE(FerryPendingDrops::Save(taskFile,
                                            FerryTaskFile::StoredJobs({Local("t1.jpg"), Local("t2.jpg")}), {drop},
                                            {done}));
        ASSERT_TRUE(FerryTaskFile::Save(kept, std::vector<FerryTask>{Local("k.jpg")}));
    }

    FerryTask Local(const std::string& name)
    {
        const std::string path = dir.Path() + "/" + name;
        std::ofstream(path) << name;
        FerryTask job = Job(wxString::FromUTF8(path), FerryRemoteName::NewUploadName(name), "public/" + name);
        job.account = "ferry";
        job.ip = "192.0.2.10";
        job.port = 21;
        return job;
    }

    wxLogNull quiet;
    TempDir dir{"ferry-kept-runs"};
    const wxString taskFile = wxString::FromUTF8(dir.Path() + "/FerryTask.conf");
    const wxString kept = wxString::FromUTF8(dir.Path() + "/FerryTask.kept.conf");
    const wxString cannot = wxString::FromUTF8(dir.Path() + "/unwritable");
};

TEST_F(FerryKeptRunsTest, NoJobComesBackAndNoFileIsRoutedTwice)
{
    for (const int runs : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(runs) + " runs that cannot write the task file");
        Prepare();
        std::multiset<wxString> routed;
        std::multiset<wxString> unsent;
        for (int run = 1; run <= runs; ++run) {
            Run cut(taskFile, kept, cannot);
            if (run == 1) {
                cut.DoDeletions();
                cut.Remove("t2.jpg");
            }
            for (const wxString& name : cut.Route(2))
                routed.insert(name);
            cut.SendAllButTheLast();
            unsent = cut.Unfinished();
            cut.saver.SaveNow();
            EXPECT_TRUE(wxFileExists(kept));
        }

        Run next(taskFile, kept, taskFile);
        EXPECT_EQ(next.Unfinished(), unsent) << "a job came back, or one was lost";
        EXPECT_FALSE(wxFileExists(kept)) << "the merged queue reached the task file";
        ASSERT_EQ(next.queue.PendingDeletions().size(), 1u) << "the removed job's upload, not the deletion done";
        EXPECT_NE(next.queue.PendingDeletions()[0].path.Find(".t2.jpg"), wxNOT_FOUND);
        for (const wxString& name : next.Route(6))
            routed.insert(name);
        EXPECT_EQ(routed, (std::multiset<wxString>{"k1.bin", "k2.bin", "k3.bin", "k4.bin", "k5.bin", "k6.bin"}));
    }
}

} // namespace
