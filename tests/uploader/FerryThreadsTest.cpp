// The uploader's three threads meeting on one queue. Run under
// ThreadSanitizer by scripts/sanitize.sh.
#include "uploader/AddFileList.h"
#include "uploader/FerryAddFileThread.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRouter.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/MediaTagReader.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Reports empty tags for every path, so routing never depends on a file's contents.
class NoTags : public MediaTagReader {
public:
    MediaTags Read(const wxString&) override { return {}; }
};

// Builds a drop of `files` paths named "/drop/<number>-<i>.jpg", all under the MAC address that
// case 4 of the stress loop updates, with one share entry; for example LooseDrop(1, 2) gives
// /drop/1-0.jpg and /drop/1-1.jpg. With zero files it has no paths, and the folder test adds its
// own.
AddFileItem LooseDrop(int number, int files)
{
    AddFileItem drop;
    for (int i = 0; i < files; ++i)
        drop.paths.Add(wxString::Format("/drop/%d-%d.jpg", number, i));
    drop.login.mac = "00:11:22:33:44:55";
    drop.shareList = {"photo,rw"};
    return drop;
}

// Uploads every job it can take in chunks, as the FTP worker does, until it
// is stopped; counts the bytes the queue accepted.
class ChunkWorker {
public:
    // The thread is the last member, so queue, stopping and accepted are initialised before Run
    // starts on it.
    explicit ChunkWorker(FerryJobQueue& jobs) : queue(jobs), thread([this] { Run(); }) {}

    uint64_t Stop()
    {
        // Setting stopping before the wake means the woken loop sees it and leaves; join then
        // makes accepted readable here, because only the worker thread writes it.
        stopping = true;
        queue.WakeWorker();
        thread.join();
        return accepted;
    }

private:
    void Run()
    {
        while (!stopping) {
            // Each taken job is given a size of 64 bytes and sent as eight chunks of 8. A chunk is
            // counted only when AddSent accepts it, and the first refused chunk ends that job's
            // loop, because the other thread may pause or remove the job meanwhile.
            const auto taken = queue.TakeNextJob();
            if (!taken) {
                // The 50 ms bound makes the loop recheck stopping even if a wake is missed.
                queue.WaitForWork(std::chrono::milliseconds(50));
                continue;
            }
            queue.SetSize(taken->ticket, 64);
            queue.SetSent(taken->ticket, 0);
            bool current = true;
            for (int chunk = 0; chunk < 8 && current && !stopping; ++chunk) {
                current = queue.AddSent(taken->ticket, 8);
                if (current)
                    accepted += 8;
            }
            // The result is discarded; the call only adds a read of the next job between the last
            // chunk and FinishJob.
            queue.PeekNextJob();
            queue.FinishJob(taken->ticket, stopping, true);
        }
    }

    FerryJobQueue& queue;
    std::atomic<bool> stopping{false};
    // A plain integer is enough, because it is written only on the worker thread and read only
    // after the join.
    uint64_t accepted = 0;
    std::thread thread;
};

TEST(FerryThreadsTest, DropsUploadsAndToolsTogetherKeepTheListWhole)
{
    wxLogNull quiet;
    wxLog::SetLogLevel(wxLOG_Warning);
    TempDir dir("ferry-threads");
    const wxString taskFile = wxString::FromUTF8(dir.Path() + "/FerryTask.conf");

    FerryJobQueue queue;
    CountingObserver observer;
    queue.SetObserver(&observer);
    // A zero delay lets the saver write as soon as it sees a change, so many files are written
    // while the other threads work.
    FerryTaskSaver saver(queue, taskFile, std::chrono::milliseconds(0));
    saver.Start();
    NoTags tags;
    FerryRouter router(queue, tags);
    AddFileList drops;
    // The thread object is made with new and deleted only after Stop has ended it.
    auto* adder = new FerryAddFileThread(drops, router);
    ASSERT_EQ(adder->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(adder->Run(), wxTHREAD_NO_ERROR);
    ChunkWorker worker(queue);

    // The fixed seed makes the sequence of tool actions repeat from run to run.
    std::mt19937 random(7);
    uint64_t counted = 0;
    for (int round = 0; round < 3000; ++round) {
        // One 40-file drop every 100 rounds gives 30 drops and 1200 files over the 3000 rounds.
        if (round % 100 == 0)
            drops.Append(LooseDrop(round, 40));
        const int count = static_cast<int>(queue.Count());
        // The first row lies in -1..count and the second in 0..count, so the queue also gets
        // negative and past-the-end rows; with count 5 the first is random()%7 − 1. The count may
        // also be stale, because the other threads change the list meanwhile.
        const std::vector<int> rows = {static_cast<int>(random() % (count + 2)) - 1,
                                       static_cast<int>(random() % (count + 1))};
        // Cases 0 to 4 each come up one time in eight; the default, a read of changes and of every
        // seventh row, comes up three times in eight.
        switch (random() % 8) {
        case 0:
            queue.Pause(rows);
            break;
        case 1:
            queue.Resume(rows);
            break;
        case 2:
            queue.Remove(rows);
            break;
        case 3:
            queue.ClearCompleted();
            break;
        case 4:
            queue.UpdateDeviceIP("00:11:22:33:44:55", wxString::Format("10.0.0.%d", round % 250));
            break;
        default:
            queue.TakeChanges();
            for (int row = 0; row < count; row += 7)
                queue.GetRow(static_cast<size_t>(row));
        }
        // Bytes are taken every round, so the total must equal what the worker had accepted, with
        // no chunk lost or counted twice.
        counted += queue.TakeTransferredBytes();
    }
    // The adder is stopped only once the drop list is empty.
    while (drops.Count() > 0)
        std::this_thread::yield();
    adder->Stop();
    delete adder;
    // The worker stops after the adder, so no new jobs can arrive. The last take then collects the
    // worker's final chunks, and the saver stops last, so its final write follows every change.
    const uint64_t accepted = worker.Stop();
    counted += queue.TakeTransferredBytes();
    saver.Stop();
    wxLog::SetLogLevel(wxLOG_Info);

    EXPECT_EQ(counted, accepted) << "every accepted chunk is counted once";
    EXPECT_GT(accepted, 0u);
    for (size_t row = 0; row < queue.Count(); ++row) {
        const int status = queue.GetRow(row)->status;
        EXPECT_NE(status, FerryTask::Uploading) << "the worker ended every job it took";
        EXPECT_TRUE(status >= FerryTask::Completed && status <= FerryTask::Paused) << status;
    }
    // After the saver's final write, the task file holds exactly the jobs the queue still calls
    // unfinished.
    EXPECT_EQ(FerryTaskFile::Load(taskFile).size(), queue.UnfinishedJobs().size());
    EXPECT_GT(observer.calls, 0);
}

// The thread would poll only once an hour here: ending at all shows that the
// stop request woke it.
TEST(FerryThreadsTest, AddFileThreadRoutesDropsInOrderAndEndsAtOnceWhenStopped)
{
    wxLogNull quiet;
    FerryJobQueue queue;
    NoTags tags;
    FerryRouter router(queue, tags);
    int started = 0;
    // The expected count of 2 means one worker start for each of the two drops.
    router.SetWorkerStarter([&started] { ++started; });
    AddFileList drops;
    drops.Append(LooseDrop(1, 2));
    drops.Append(LooseDrop(2, 1));
    auto* adder = new FerryAddFileThread(drops, router, std::chrono::hours(1));
    ASSERT_EQ(adder->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(adder->Run(), wxTHREAD_NO_ERROR);
    while (drops.Count() > 0)
        std::this_thread::yield();
    adder->Stop();
    delete adder;

    // Two drops of 2 and 1 files give three jobs, listed in drop order and then file order.
    ASSERT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.GetJob(0)->file.GetFullName(), "1-0.jpg");
    EXPECT_EQ(queue.GetJob(1)->file.GetFullName(), "1-1.jpg");
    EXPECT_EQ(queue.GetJob(2)->file.GetFullName(), "2-0.jpg");
    EXPECT_EQ(started, 2);
}

// How often each file stands in a task file: as a job, or in what is left of
// a drop (routed anew to see which files that is).
std::map<wxString, int> FilesIn(const wxString& taskFile, const wxDateTime& day)
{
    // Counts jobs by full path and adds the files that a fresh router makes from the saved drops.
    // The fixed clock keeps those routings from reading the time.
    std::map<wxString, int> seen;
    for (const FerryTask& job : FerryTaskFile::Load(taskFile))
        ++seen[job.file.GetFullPath()];
    FerryJobQueue rest;
    NoTags tags;
    FerryRouter router(rest, tags);
    router.SetClock([day] { return day; });
    for (const AddFileItem& drop : FerryPendingDrops::Load(taskFile))
        router.AddFiles(drop);
    for (size_t row = 0; row < rest.Count(); ++row)
        ++seen[rest.GetJob(row)->file.GetFullPath()];
    return seen;
}

// While a folder drop is routed, every task file written holds each of its
// files exactly once; an exit in the middle keeps the rest, and a new start
// routes just that.
TEST(FerryThreadsTest, EveryTaskFileWrittenDuringADropHoldsEachFileOnce)
{
    wxLogNull quiet;
    TempDir dir{"ferry-threads-drop"};
    const std::string root = dir.Path() + "/Tree";
    std::map<wxString, int> all;
    // 2000 empty files are spread over ten folders d0 to d9, and each path maps to 1, the count
    // FilesIn must report for every file.
    for (int i = 0; i < 2000; ++i) {
        const std::string file = root + "/d" + std::to_string(i % 10) + "/f" + std::to_string(i);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream{file};
        all[wxString::FromUTF8(file)] = 1;
    }
    const wxString taskFile = wxString::FromUTF8(dir.Path() + "/FerryTask.conf");
    const wxString snapshot = wxString::FromUTF8(dir.Path() + "/snapshot.conf");

    FerryJobQueue queue;
    NoTags tags;
    FerryRouter router(queue, tags);
    AddFileList drops;
    router.KeepProgressIn(drops);
    // Dates are made once: the C library's time-zone setup is not known to
    // the thread checker.
    const wxDateTime day(31, wxDateTime::May, 2012);
    // The 1500th job waits until the exit has asked the thread to stop.
    std::mutex gate;
    std::condition_variable opened;
    bool stopAsked = false;
    std::atomic<int> jobs{0};
    // jobs counts clock calls. The 1500th call blocks on the gate until stopAsked is set, which
    // holds the router in the middle of the drop.
    router.SetClock([&] {
        if (++jobs == 1500) {
            std::unique_lock<std::mutex> held(gate);
            opened.wait(held, [&] { return stopAsked; });
        }
        return day;
    });
    FerryTaskSaver saver(queue, taskFile, std::chrono::milliseconds(0));
    saver.KeepDrops(drops);
    saver.Start();
    AddFileItem drop = LooseDrop(0, 0);
    drop.paths.Add(wxString::FromUTF8(root));
    drop.share = "public";
    drop.dirChosen = true;
    drops.Append(drop);
    auto* adder = new FerryAddFileThread(drops, router, std::chrono::hours(1));
    ASSERT_EQ(adder->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(adder->Run(), wxTHREAD_NO_ERROR);

    // Until the router blocks, each task file the saver has written is copied and checked. A
    // failed copy, such as before the first write, is skipped through the error code instead of
    // throwing.
    while (jobs < 1500) {
        std::error_code missing;
        if (std::filesystem::copy_file(std::string(taskFile.fn_str()), std::string(snapshot.fn_str()),
                                       std::filesystem::copy_options::overwrite_existing, missing)) {
            ASSERT_EQ(FilesIn(snapshot, day), all);
        }
    }
    // The stop is requested before the gate opens, so the router meets it as soon as its blocked
    // clock call returns.
    adder->RequestStop();
    {
        std::lock_guard<std::mutex> held(gate);
        stopAsked = true;
    }
    opened.notify_all();
    adder->Stop();
    delete adder;
    saver.Stop();
    // 1500 jobs means the held job was still added, and routing ended there.
    EXPECT_EQ(queue.Count(), 1500u);
    // The final save holds the 1500 jobs plus what is left of the drop; FilesIn counts the other
    // 500 files by routing that rest again.
    ASSERT_TRUE(FerryPendingDrops::Save(taskFile, queue.StoredJobs(), drops.Pending(), {}));
    EXPECT_EQ(FilesIn(taskFile, day), all);
    EXPECT_EQ(FerryTaskFile::Load(taskFile).size(), 1500u);
}

// Under ThreadSanitizer an ended thread that is never joined is reported.
TEST(FerryThreadsTest, StopReapsAnAddFileThreadThatHasEndedAlreadyAndLeavesOneThatNeverRan)
{
    FerryJobQueue queue;
    NoTags tags;
    FerryRouter router(queue, tags);
    AddFileList drops;
    auto* adder = new FerryAddFileThread(drops, router);
    ASSERT_EQ(adder->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(adder->Run(), wxTHREAD_NO_ERROR);
    // Waiting until the thread is no longer alive makes Stop meet a thread that has already ended.
    adder->RequestStop();
    while (adder->IsAlive())
        std::this_thread::yield();
    adder->Stop();
    delete adder;

    // This one is never created or run, and Stop must still return.
    FerryAddFileThread neverRun(drops, router);
    neverRun.Stop();
}

} // namespace
