/*
 * Tests FerryJobQueue through JobQueueFixture, whose Listing writes each job's name and status
 * number: per the shown cases 1 is Completed, 3 Uploading, 4 Error, 5 Queued, 6 Paused, and 2 is
 * what Resume gives. A worker gets a job from TakeNextJob together with a Ticket, and reports
 * through it with SetSize, SetSent, AddSent, FinishJob and FailJob. Once its row is paused,
 * resumed, removed or finished, the ticket is no longer current and these calls change nothing.
 * The window side reads rows with GetRow and pulls batched changes with TakeChanges after one
 * observer wake-up, while a separate listener hears only changes to the stored unfinished jobs.
 */
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

namespace {

class FerryJobQueueTest : public JobQueueFixture, public ::testing::Test {};

TEST_F(FerryJobQueueTest, NewJobsAreQueuedWithNothingSentAndStableIds)
{
    // The sent bytes and the status passed in are ignored: AddJob stores the job as Queued with 0
    // sent.
    FerryTask job = MakeJob("a");
    job.sent = 50;
    job.status = FerryTask::Completed;
    const uint64_t first = queue.AddJob(job);
    const uint64_t second = queue.AddJob(MakeJob("b"));
    EXPECT_LT(first, second);
    const auto stored = queue.GetJob(0);
    EXPECT_EQ(stored->status, FerryTask::Queued);
    EXPECT_EQ(stored->sent, 0u);
    EXPECT_EQ(stored->id, first);
    EXPECT_EQ(queue.RowOf(second), 1u);
}

TEST_F(FerryJobQueueTest, WorkerTakesResumedJobsFirstThenNewOnesInListOrder)
{
    AddJobs("abcde");
    Complete();   // a
    Fail();       // b
    PauseNext();  // c
    ASSERT_EQ(Listing(), "a1 b4 c6 d5 e5");
    // Resume takes rows in any order and returns how many it requeued.
    EXPECT_EQ(queue.Resume({2, 1}), 2);
    EXPECT_EQ(Listing(), "a1 b2 c2 d5 e5");

    std::string order;
    // Resumed jobs b and c go before d and e, which were never taken, and within each group in
    // list order; the loop ends when no job is left.
    while (auto taken = queue.TakeNextJob()) {
        order += taken->task.file.GetFullName().utf8_string();
        queue.FinishJob(taken->ticket, false, true);
    }
    EXPECT_EQ(order, "bcde");
    EXPECT_TRUE(queue.IsIdle());
}

// GetNextJob gives the row found or -1, and IsIdle is expected to answer for the last search.
TEST_F(FerryJobQueueTest, IdleFollowsTheLastSearch)
{
    EXPECT_TRUE(queue.IsIdle());
    EXPECT_EQ(queue.GetNextJob(), -1);
    AddJobs("ab");
    EXPECT_EQ(queue.GetNextJob(), 0);
    EXPECT_FALSE(queue.IsIdle());
    Complete();
    EXPECT_EQ(queue.PeekNextJob()->file.GetFullName(), "b");
    EXPECT_EQ(queue.GetNextJob(), 1) << "peeking takes nothing";
    Complete();
    EXPECT_FALSE(queue.PeekNextJob());
    EXPECT_TRUE(queue.IsIdle());
}

TEST_F(FerryJobQueueTest, FinishSetsTheStatusTheBytesAndTheServerEarned)
{
    // Completed needs every byte sent and the server's acceptance. Otherwise stopping gives Paused
    // and not stopping gives Error. A zero-byte job with nothing sent completes.
    struct Case {
        uint64_t size;
        uint64_t sent;
        bool stopping;
        bool accepted;
        int status;
    } cases[] = {
        {100, 100, false, true, FerryTask::Completed},
        {100, 100, true, true, FerryTask::Completed},
        {100, 100, false, false, FerryTask::Error},  // every byte written, the server refused them
        {100, 100, true, false, FerryTask::Paused},
        {100, 60, false, true, FerryTask::Error},
        {100, 60, true, true, FerryTask::Paused},
        {0, 0, false, true, FerryTask::Completed},
    };
    for (const Case& c : cases) {
        // A fresh queue for each case, so every job is row 0.
        FerryJobQueue jobs;
        jobs.AddJob(MakeJob("a", c.size));
        const auto taken = jobs.TakeNextJob();
        jobs.AddSent(taken->ticket, c.sent);
        jobs.FinishJob(taken->ticket, c.stopping, c.accepted);
        EXPECT_EQ(jobs.GetRow(0)->status, c.status) << c.size << " " << c.sent << " " << c.stopping << c.accepted;
    }
}

TEST_F(FerryJobQueueTest, WorkerSetsTheSizeItFindsWhenItOpensTheFile)
{
    AddJobs("a", 100);
    const FerryJobQueue::Ticket ticket = Take();
    // The grown size of 150 replaces 100, so 100 bytes sent fall short and the finish gives Error
    // (4).
    EXPECT_TRUE(queue.SetSize(ticket, 150));
    queue.AddSent(ticket, 100);
    queue.FinishJob(ticket, false, true);
    EXPECT_EQ(Listing(), "a4") << "the grown file was not all sent";
    // The ticket is stale once the job has finished.
    EXPECT_FALSE(queue.SetSize(ticket, 10));
}

TEST_F(FerryJobQueueTest, PauseStopsOnlyTheUploadingJobAndTheWorkerCannotUndoIt)
{
    AddJobs("abcd");
    Complete();
    Fail();
    const FerryJobQueue::Ticket ticket = Take();  // c
    ASSERT_EQ(Listing(), "a1 b4 c3 d5");

    // Only the uploading row can be paused; completed, failed and queued rows are left and not
    // counted.
    EXPECT_EQ(queue.Pause({0, 1, 3}), 0);
    EXPECT_EQ(Listing(), "a1 b4 c3 d5");
    EXPECT_EQ(queue.Pause({2}), 1);
    EXPECT_EQ(Listing(), "a1 b4 c6 d5");

    // AddSent returning false is how the worker learns to stop, and the refused bytes are not
    // added.
    EXPECT_FALSE(queue.AddSent(ticket, 10)) << "the worker learns at its next chunk";
    queue.FinishJob(ticket, false, true);
    EXPECT_EQ(Listing(), "a1 b4 c6 d5");
    EXPECT_EQ(queue.GetJob(2)->sent, 0u);
}

TEST_F(FerryJobQueueTest, ResumeDuringTheStoppedTransferRequeuesAndTheOldAttemptStaysStale)
{
    AddJobs("a");
    const FerryJobQueue::Ticket first = Take();
    queue.Pause({0});
    queue.Resume({0});
    const FerryJobQueue::Ticket second = Take();
    EXPECT_FALSE(queue.IsCurrent(first));
    EXPECT_TRUE(queue.IsCurrent(second));
    // The first ticket went stale at Pause, so its finish leaves the new attempt Uploading (3).
    queue.FinishJob(first, false, true);
    EXPECT_EQ(Listing(), "a3");
    EXPECT_TRUE(queue.AddSent(second, 100));
    queue.FinishJob(second, false, true);
    EXPECT_EQ(Listing(), "a1");
}

TEST_F(FerryJobQueueTest, ResumeRequeuesOnlyFailedAndPausedJobs)
{
    AddJobs("abcde");
    Complete();
    Fail();
    PauseNext();
    Take();
    // Rows 9 and -1 do not exist, and rows that are completed, uploading or queued are not
    // resumable; only b and c count.
    EXPECT_EQ(queue.Resume({0, 1, 2, 3, 4, 9, -1}), 2);
    EXPECT_EQ(Listing(), "a1 b2 c2 d3 e5");
}

TEST_F(FerryJobQueueTest, RemoveTakesExactlyTheSelectedRowsInAnySelectionOrder)
{
    AddJobs("abcde");
    // The repeated 3 counts once and the absent 17 is ignored, so rows 1 and 3 (b, d) go.
    EXPECT_EQ(queue.Remove({3, 1, 3, 17}), 2);
    EXPECT_EQ(Listing(), "a5 c5 e5");
    EXPECT_EQ(queue.Remove({}), 0);
    EXPECT_EQ(queue.Count(), 3u);
}

TEST_F(FerryJobQueueTest, RemovingTheUploadingJobLeavesTheWorkerNothingToTouch)
{
    AddJobs("abc");
    const FerryJobQueue::Ticket ticket = Take();
    EXPECT_TRUE(queue.AnyUploading({2, 0}));
    queue.Remove({0});
    EXPECT_FALSE(queue.IsCurrent(ticket));
    EXPECT_FALSE(queue.SetSent(ticket, 5));
    EXPECT_FALSE(queue.AddSent(ticket, 5));
    queue.FinishJob(ticket, false, true);
    queue.FailJob(ticket);
    EXPECT_EQ(Listing(), "b5 c5");
    // Bytes refused through the stale ticket are not counted as transferred.
    EXPECT_EQ(queue.TakeTransferredBytes(), 0u);
    EXPECT_EQ(queue.TakeNextJob()->task.file.GetFullName(), "b");
}

TEST_F(FerryJobQueueTest, ClearCompletedKeepsEveryUnfinishedJobInOrder)
{
    AddJobs("abcdef");
    Fail();       // a
    Complete();   // b
    PauseNext();  // c
    Complete();   // d
    Take();       // e
    ASSERT_EQ(Listing(), "a4 b1 c6 d1 e3 f5");
    // Only the Completed rows b and d go; the uploading e stays.
    EXPECT_EQ(queue.ClearCompleted(), 2);
    EXPECT_EQ(Listing(), "a4 c6 e3 f5");
}

TEST_F(FerryJobQueueTest, AddressFollowMatchesTheMacTextExactly)
{
    queue.AddJob(MakeJob("a", 100, "00:11:22:33:44:55"));
    queue.AddJob(MakeJob("b", 100, "00:11:22:33:44:AA"));
    queue.AddJob(MakeJob("c", 100, "00:11:22:33:44:aa"));
    // Clears the changes from adding, so only the address update is seen below.
    queue.TakeChanges();
    // The MAC text is matched case-sensitively: only row 2's lowercase "aa" matches.
    queue.UpdateDeviceIP("00:11:22:33:44:aa", "10.0.0.9");
    EXPECT_EQ(queue.GetJob(0)->ip, "10.0.0.2");
    EXPECT_EQ(queue.GetJob(1)->ip, "10.0.0.2");
    EXPECT_EQ(queue.GetJob(2)->ip, "10.0.0.9");
    const FerryJobQueue::Changes changes = queue.TakeChanges();
    EXPECT_FALSE(changes.refill) << "the rows stay, and with them the user's selection";
    EXPECT_EQ(changes.rows, std::vector<size_t>{2});
}

TEST_F(FerryJobQueueTest, TransferredBytesAreReadAndZeroed)
{
    AddJobs("ab");
    const FerryJobQueue::Ticket ticket = Take();
    queue.SetSent(ticket, 40);
    queue.AddSent(ticket, 30);
    queue.AddSent(ticket, 20);
    EXPECT_EQ(queue.GetJob(0)->sent, 90u);
    // SetSent sets the resume offset of 40 without counting it; only the 30 + 20 from AddSent
    // count, while the job shows 90 sent.
    EXPECT_EQ(queue.TakeTransferredBytes(), 50u) << "the resume offset was not sent now";
    EXPECT_EQ(queue.TakeTransferredBytes(), 0u);
}

TEST_F(FerryJobQueueTest, RowsShowStatusNamePercentAndColour)
{
    AddJobs("abc", 1000);
    queue.AddJob(MakeJob("empty", 0));
    Fail();
    const FerryJobQueue::Ticket ticket = Take();
    queue.SetSent(ticket, 996);
    // 996 of 1000 is 99.6%, shown as 99% until progress comes through AddSent.
    EXPECT_EQ(queue.GetRow(1)->percent, "99%") << "before progress the list truncates";
    queue.AddSent(ticket, 0);
    EXPECT_EQ(queue.GetRow(1)->percent, "100%") << "progress rounds";
    queue.Pause({1});
    EXPECT_EQ(queue.GetRow(1)->percent, "99%");
    Complete();  // c
    Complete();  // empty

    const auto failed = queue.GetRow(0);
    EXPECT_EQ(failed->statusText, "Error");
    EXPECT_TRUE(failed->red);
    EXPECT_EQ(failed->name, "a");
    EXPECT_FALSE(queue.GetRow(1)->red);
    EXPECT_EQ(queue.GetRow(2)->percent, "100%");
    EXPECT_EQ(queue.GetRow(3)->percent, "100%");
    // Row 4 does not exist, so GetRow gives nothing.
    EXPECT_FALSE(queue.GetRow(4));
}

TEST_F(FerryJobQueueTest, WindowIsWokenOnceUntilItPulls)
{
    CountingObserver observer;
    queue.SetObserver(&observer);
    AddJobs("abc");
    // Three additions wake the observer once; later changes gather until TakeChanges pulls them.
    EXPECT_EQ(observer.calls, 1);
    FerryJobQueue::Changes changes = queue.TakeChanges();
    EXPECT_EQ(changes.rowCount, 3u);
    EXPECT_FALSE(changes.refill);

    const FerryJobQueue::Ticket ticket = Take();
    EXPECT_EQ(observer.calls, 2);
    for (int chunk = 0; chunk < 1000; ++chunk)
        queue.AddSent(ticket, 1);
    EXPECT_EQ(observer.calls, 2) << "a thousand chunks, no further wake-up";
    changes = queue.TakeChanges();
    EXPECT_EQ(changes.rows, std::vector<size_t>{0});

    // A removal shifts rows, so the change asks for a refill with the new row count, and the
    // refill is cleared once taken.
    queue.Remove({2});
    EXPECT_EQ(observer.calls, 3);
    changes = queue.TakeChanges();
    EXPECT_TRUE(changes.refill);
    EXPECT_EQ(changes.rowCount, 2u);
    EXPECT_FALSE(queue.TakeChanges().refill);
}

TEST_F(FerryJobQueueTest, UnfinishedJobsChangeOnlyWithMembershipOrCompletion)
{
    int changes = 0;
    queue.SetUnfinishedListener([&changes] { ++changes; });
    AddJobs("abc");
    // One call for each job added.
    EXPECT_EQ(changes, 3);
    const FerryJobQueue::Ticket ticket = Take();
    queue.AddSent(ticket, 10);
    queue.Pause({0});
    queue.Resume({0});
    EXPECT_EQ(changes, 3) << "status moves among unfinished ones change nothing stored";
    Complete();
    EXPECT_EQ(changes, 4);
    queue.ClearCompleted();
    EXPECT_EQ(changes, 4);
    queue.Remove({0});
    EXPECT_EQ(changes, 5);
    queue.UpdateDeviceIP("00:11:22:33:44:55", "10.0.0.7");
    // Changing a stored job's address changes the unfinished jobs, unlike sending bytes, pausing
    // or resuming, and ClearCompleted removes only finished jobs.
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(queue.UnfinishedJobs().size(), 1u);
}

} // namespace
