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

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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

FerryTask LoggedIn(FerryTask job, const wxString& account, const wxString& ip, const wxString& mac, int port)
{
    job.account = account;
    job.ip = ip;
    job.mac = mac;
    job.port = port;
    return job;
}

// A record of the kept file names one job of the task file by every field
// but the password; one without an upload name names only a job without
// one, and one written before records held the address (no "IP") names a
// job by its upload name wherever its device is, but no job without one.
TEST(FerryKeptQueue, ARecordNamesAJobByEveryFieldButItsPassword)
{
    const wxString upload = FerryRemoteName::NewUploadName("a.jpg");
    const auto ferry = [](const FerryTask& job) {
        return LoggedIn(job, "ferry", "192.0.2.10", "00:11:22:33:44:55", 21);
    };
    const FerryTask named = ferry(Job("/data/a.jpg", upload));
    const FerryTask unnamed = ferry(Job("/data/a.jpg", ""));
    const auto record = [](const FerryTask& job, bool namesAddress = true) {
        return FerryKeptQueue::FinishedRecord{job, namesAddress};
    };
    FerryTask withPassword = named;
    withPassword.password = "secret";
    const struct {
        const char* what;
        FerryKeptQueue::FinishedRecord record;
        FerryTask job;
        bool names;
    } cases[] = {
        {"the same job", record(named), named, true},
        {"the same job without an upload name", record(unnamed), unnamed, true},
        {"the job with its password", record(named), withPassword, true},
        {"a record without an upload name, a job with one", record(unnamed), named, false},
        {"a record with an upload name, a job without one", record(named), unnamed, false},
        {"another job's upload name", record(ferry(Job("/data/a.jpg", FerryRemoteName::NewUploadName("a.jpg")))),
         named, false},
        {"another file", record(ferry(Job("/data/b.jpg", upload))), named, false},
        {"another destination", record(ferry(Job("/data/a.jpg", upload, "photo/a.jpg"))), named, false},
        {"another account", record(LoggedIn(unnamed, "guest", "192.0.2.10", "00:11:22:33:44:55", 21)), unnamed,
         false},
        {"another address", record(LoggedIn(unnamed, "ferry", "192.0.2.11", "00:11:22:33:44:55", 21)), unnamed,
         false},
        {"another device", record(LoggedIn(unnamed, "ferry", "192.0.2.10", "00:11:22:33:44:66", 21)), unnamed,
         false},
        {"another port", record(LoggedIn(unnamed, "ferry", "192.0.2.10", "00:11:22:33:44:55", 2121)), unnamed,
         false},
        {"an older record, without an address, of the job's upload name",
         record(LoggedIn(named, "ferry", "", "00:11:22:33:44:55", 21), false), named, true},
        {"an older record of another account", record(LoggedIn(named, "guest", "", "00:11:22:33:44:55", 21), false),
         named, false},
        {"an older record without an upload name",
         record(LoggedIn(unnamed, "ferry", "", "00:11:22:33:44:55", 21), false), unnamed, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FerryKeptQueue::RecordNamesJob(c.record, c.job), c.names) << c.what;

    FerryDeletion deletion;
    deletion.login = {"ferry", "secret", "192.0.2.10", "00:11:22:33:44:55", 21};
    deletion.path = FerryPendingDeletions::PathOf("public", upload);
    const auto differing = [&](const std::function<void(FerryDeletion&)>& change) {
        FerryDeletion other = deletion;
        change(other);
        return other;
    };
    const struct {
        const char* what;
        FerryDeletion record;
        bool names;
    } deletions[] = {
        {"the same deletion", deletion, true},
        {"without its password", differing([](FerryDeletion& d) { d.login.password.clear(); }), true},
        {"another path", differing([](FerryDeletion& d) { d.path = "public/" + FerryRemoteName::NewUploadName("a"); }),
         false},
        {"another account", differing([](FerryDeletion& d) { d.login.account = "guest"; }), false},
        {"another address", differing([](FerryDeletion& d) { d.login.ip = "192.0.2.11"; }), false},
        {"another device", differing([](FerryDeletion& d) { d.login.mac = "00:11:22:33:44:66"; }), false},
        {"another port", differing([](FerryDeletion& d) { d.login.port = 2121; }), false},
    };
    for (const auto& c : deletions)
        EXPECT_EQ(FerryKeptQueue::RecordNamesDeletion(c.record, deletion), c.names) << c.what;
}

// A kept file written before its records held the address: a record is
// read as one that does not name it, and so names its job by the upload
// name alone. The task file's job without an upload name, which such a
// record named by the name the job got when it was taken in, is sent
// again rather than risk leaving a look-alike job of it unsent.
TEST(FerryKeptQueue, AnOlderRecordWithoutTheAddressIsReadByItsUploadName)
{
    TempDir dir{"ferry-kept-older"};
    const wxString kept = wxString::FromUTF8(dir.Path() + "/FerryTask.kept.conf");
    const wxString upload = FerryRemoteName::NewUploadName("a.jpg");
    const wxString given = FerryRemoteName::NewUploadName("b.jpg");
    std::ofstream(kept.utf8_string()) << "[Finished-0]\nFileName=/data/a.jpg\nAccount=ferry\nDestination=public/a.jpg\n"
                                         "MAC=00:11:22:33:44:55\nPort=21\nUpload=" << upload.utf8_string()
                                      << "\n[Finished-1]\nFileName=/data/b.jpg\nAccount=ferry\n"
                                         "Destination=public/b.jpg\nMAC=00:11:22:33:44:55\nPort=21\nUpload="
                                      << given.utf8_string() << "\n";
    const FerryKeptQueue::Kept read = FerryKeptQueue::LoadKept(kept);
    ASSERT_EQ(read.changes.finishedJobs.size(), 2u);
    EXPECT_FALSE(read.changes.finishedJobs[0].namesAddress);

    const auto ferry = [](const FerryTask& job) {
        return LoggedIn(job, "ferry", "192.0.2.10", "00:11:22:33:44:55", 21);
    };
    std::vector<FerryTask> finished;
    const std::vector<FerryTask> left = FerryKeptQueue::ApplyToJobs(
        read.changes, {ferry(Job("/data/a.jpg", upload)), ferry(Job("/data/b.jpg", "", "public/b.jpg"))}, finished);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].upload, upload);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file.GetFullName(), "b.jpg");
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
        deletion.login.password = "secret";
        deletion.login.port = 21;
        deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName(name));
        return deletion;
    }

    std::unique_ptr<FerryKeptFile> Beside() const
    {
        return std::make_unique<FerryKeptFile>(kept,
                                               FerryKeptFile::TaskFileItems{{jobs[0]}, {drops[0]}, {deletions[0]}, {}});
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
    EXPECT_EQ(FerryKeptQueue::LoadKept(kept).changes.finishedJobs.size(), 1u);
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
    EXPECT_EQ(keptDeletions[0].login.password, "secret") << "it logs in later to delete";

    // The task file's job finished, its deletion done and its drop routed
    // to its end; c.jpg is all the queue holds.
    routing[0].routedPaths = 2;
    file->Settle(false, {jobs[2]}, {routing[0]}, {});
    EXPECT_EQ(KeptNames(), std::multiset<wxString>{"c.jpg"}) << "the finished job stayed kept";
    const IniGroups after = IniGroups::ParseFile(kept.utf8_string());
    EXPECT_TRUE(FerryPendingDrops::Read(after).empty());
    EXPECT_TRUE(FerryPendingDeletions::Read(after).empty());
    const std::vector<FerryKeptQueue::FinishedRecord> finished = FerryKeptQueue::LoadKept(kept).changes.finishedJobs;
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].job.upload, jobs[0].form->upload);
    ASSERT_EQ(FerryPendingDrops::ReadProgress(after).size(), 1u);
    EXPECT_EQ(FerryPendingDrops::ReadProgress(after)[0].routedPaths, 2u) << "routed to its end";
    const std::vector<FerryDeletion> done = FerryPendingDeletions::Read(after, "Deleted-");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].path, deletions[0].path);
    EXPECT_TRUE(done[0].login.password.empty()) << "a deletion done logs in no more";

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

        // Sends the job of this row; the user paused the jobs taken before
        // it as they began.
        void Finish(size_t row)
        {
            const uint64_t wanted = queue.GetJob(row)->id;
            for (auto taken = queue.TakeNextJob(); taken; taken = queue.TakeNextJob()) {
                if (taken->task.id == wanted) {
                    queue.AddSent(taken->ticket, taken->task.size);
                    queue.FinishJob(taken->ticket, false, true);
                    queue.ReleaseJob(taken->ticket);
                    return;
                }
                queue.Pause({static_cast<int>(*queue.RowOf(taken->task.id))});
                queue.ReleaseJob(taken->ticket);
            }
            FAIL() << "row " << row << " was never taken";
        }

        void DoDeletions(const std::function<bool(const FerryDeletion&)>& wanted = [](const FerryDeletion&) {
            return true;
        })
        {
            std::vector<uint64_t> done;
            for (const FerryDeletion& deletion : queue.ClaimDeletions(wanted))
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

    // Which of two look-alike items of the task file an item is: its login,
    // and for a job the upload name the task file gave it ("-" for none; the
    // queue gives such a job one of its own).
    static std::string Identity(const wxString& account, const wxString& ip, const wxString& mac, int port)
    {
        return (account + " " + ip + " " + mac + " " + std::to_string(port)).utf8_string();
    }
    static std::string Identity(const FerryTask& job, const std::vector<FerryTask>& stored)
    {
        const bool given = std::none_of(stored.begin(), stored.end(), [&](const FerryTask& one) {
            return !one.upload.empty() && one.upload == job.upload;
        });
        return Identity(job.account, job.ip, job.mac, job.port) + " " + (given ? "-" : job.upload.utf8_string());
    }
    static std::string Identity(const FerryDeletion& deletion)
    {
        return Identity(deletion.login.account, deletion.login.ip, deletion.login.mac, deletion.login.port);
    }

    struct LookAlike {
        const char* account;
        const char* ip;
        const char* mac;
        int port;
        bool named;
    };

    // One file to one destination, by this login, with or without an
    // upload name.
    FerryTask LookAlikeJob(const LookAlike& login)
    {
        FerryTask job = Local("same.jpg");
        job.account = login.account;
        job.password = "secret";
        job.ip = login.ip;
        job.mac = login.mac;
        job.port = login.port;
        if (!login.named)
            job.upload.clear();
        return job;
    }

    FerryDeletion Deletion(const LookAlike& login) const
    {
        FerryDeletion deletion;
        deletion.login = {login.account, "secret", login.ip, login.mac, login.port};
        deletion.path = FerryPendingDeletions::PathOf("public", doneUpload);
        return deletion;
    }

    void Clear()
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove_all(entry.path());
        ASSERT_TRUE(wxMkdir(cannot));
    }

    static constexpr LookAlike Ferry{"ferry", "192.0.2.10", "00:11:22:33:44:55", 21, false};
    const wxString doneUpload = FerryRemoteName::NewUploadName("gone.jpg");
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

namespace {

// The task file holds two jobs of one file to one destination that differ
// in one field of their login, or in their upload name, one of them or
// both stored without one (by hand, or by an older version). One of them
// is sent in a run that cannot write the task file; every later run, one
// that cannot write it and one that can, holds the other alone.
TEST_F(FerryKeptRunsTest, AFinishedJobsRecordLeavesOutThatJobAlone)
{
    using L = LookAlike;
    const struct {
        const char* what;
        LookAlike first;
        LookAlike second;
    } cases[] = {
        {"two accounts, neither job named", Ferry, {"guest", Ferry.ip, Ferry.mac, Ferry.port, false}},
        {"two addresses", Ferry, {Ferry.account, "192.0.2.11", Ferry.mac, Ferry.port, false}},
        {"two devices", Ferry, {Ferry.account, Ferry.ip, "00:11:22:33:44:66", Ferry.port, false}},
        {"two ports", Ferry, {Ferry.account, Ferry.ip, Ferry.mac, 2121, false}},
        {"two accounts, one job named", Ferry, L{"guest", Ferry.ip, Ferry.mac, Ferry.port, true}},
        {"one login, the second job named", Ferry, L{Ferry.account, Ferry.ip, Ferry.mac, Ferry.port, true}},
        {"one login, both named", L{"ferry", Ferry.ip, Ferry.mac, Ferry.port, true},
         L{"ferry", Ferry.ip, Ferry.mac, Ferry.port, true}},
    };
    for (const auto& c : cases) {
        for (const size_t sent : {0u, 1u}) {
            for (const int runs : {1, 2}) {
                SCOPED_TRACE(std::string(c.what) + ", job " + std::to_string(sent) + " sent, " +
                             std::to_string(runs) + " runs that cannot write the task file");
                Clear();
                const std::vector<FerryTask> stored{LookAlikeJob(c.first), LookAlikeJob(c.second)};
                ASSERT_TRUE(FerryTaskFile::Save(taskFile, stored));
                const std::vector<std::string> left{Identity(stored[1 - sent], stored)};
                for (int run = 1; run <= runs; ++run) {
                    Run cut(taskFile, kept, cannot);
                    if (run == 1) {
                        cut.Finish(sent);
                    } else {
                        ASSERT_EQ(cut.queue.UnfinishedJobs().size(), 1u);
                        EXPECT_EQ(Identity(cut.queue.UnfinishedJobs()[0], stored), left[0]);
                    }
                    cut.saver.SaveNow();
                }
                Run next(taskFile, kept, taskFile);
                std::vector<std::string> unfinished;
                for (const FerryTask& job : next.queue.UnfinishedJobs())
                    unfinished.push_back(Identity(job, stored));
                EXPECT_EQ(unfinished, left) << "the sent job came back, or the other was lost";
            }
        }
    }
}

// The same for two deletions of one upload name by look-alike logins: the
// one done stays done, the other waits; the kept file names the one done
// without its password.
TEST_F(FerryKeptRunsTest, ADoneDeletionsRecordLeavesOutThatDeletionAlone)
{
    const struct {
        const char* what;
        LookAlike second;
    } cases[] = {
        {"two accounts", {"guest", Ferry.ip, Ferry.mac, Ferry.port, false}},
        {"two addresses", {Ferry.account, "192.0.2.11", Ferry.mac, Ferry.port, false}},
        {"two devices", {Ferry.account, Ferry.ip, "00:11:22:33:44:66", Ferry.port, false}},
        {"two ports", {Ferry.account, Ferry.ip, Ferry.mac, 2121, false}},
    };
    for (const auto& c : cases) {
        for (const size_t done : {0u, 1u}) {
            SCOPED_TRACE(std::string(c.what) + ", deletion " + std::to_string(done) + " done");
            Clear();
            const std::vector<FerryDeletion> stored{Deletion(Ferry), Deletion(c.second)};
            ASSERT_TRUE(FerryPendingDrops::Save(taskFile, std::vector<FerryTaskFile::StoredJob>{}, {}, stored));
            const std::string wanted = Identity(stored[done]);
            {
                Run cut(taskFile, kept, cannot);
                cut.DoDeletions([&](const FerryDeletion& deletion) { return Identity(deletion) == wanted; });
                cut.saver.SaveNow();
            }
            const IniGroups keptGroups = IniGroups::ParseFile(kept.utf8_string());
            const IniGroups::Entries* record = keptGroups.Find("Deleted-0");
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->count("password"), 0u) << "a deletion done logs in no more";
            for (const wxString& writesTo : {cannot, taskFile}) {
                Run next(taskFile, kept, writesTo);
                const std::vector<FerryDeletion> pending = next.queue.PendingDeletions();
                ASSERT_EQ(pending.size(), 1u);
                EXPECT_EQ(Identity(pending[0]), Identity(stored[1 - done]));
                EXPECT_EQ(pending[0].login.password, "secret");
                next.saver.SaveNow();
            }
        }
    }
}

} // namespace
