/*
 * Tests the job queue window against a real FerryJobQueue. Each test fills the queue, calls
 * RefreshJobList so the virtual list shows it, and selects rows through the list as a user would.
 * It then sends button events for the tools and checks both the list's columns and the queue.
 * StartUpload takes a job as the worker does, so a row can be made uploading, or failed through
 * FailJob. TearDown destroys the window and lets the application go idle, so the deferred deletion
 * finishes inside the test.
 */
#include "uploader/window/FerryJobQueueDlg.h"

#include "discovery/NAS.h"
#include "shell/NetDriveServices.h"
#include "tests/shell/RecordingLauncher.h"
#include "tests/shell/WindowTestSupport.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/window/FerryJobListCtrl.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>

#include <functional>
#include <thread>

namespace {

// Builds a queued task whose destination is the given folder with the name appended, e.g.
// Job("a.jpg") gives "public/2026-12-12/a.jpg".
FerryTask Job(const wxString& name, const wxString& destination = "public/2026-12-12/")
{
    FerryTask job;
    job.file = wxFileName("/tmp/ferry-jobs/" + name);
    job.destination = destination + name;
    job.account = "anna";
    job.password = "secret";
    // A size of 100 lets AddSent(ticket, 100) in ClearCompletedKeepsUnfinishedJobsInOrder cover
    // the whole file before FinishJob.
    job.size = 100;
    return job;
}

class FerryJobQueueDlgTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A skipped test leaves dlg null, which TearDown checks before touching it.
        if (IsSkipped())
            return;
        device.SetActiveIP("192.0.2.7");
        device.SetModID("Avocet23");
        dlg = new FerryJobQueueDlg(nullptr, queue, [this] { return &device; });
        list = dlg->JobList();
    }

    // A test skipped for want of a display made no window, and has no
    // windowing application to go idle.
    void TearDown() override
    {
        if (dlg) {
            dlg->Destroy();
            // Destroy only schedules a top-level window's deletion; idle processing carries it
            // out.
            wxTheApp->ProcessIdle();
        }
        WindowTest::TearDown();
    }

    // Five jobs j0 .. j4, shown.
    void AddFive()
    {
        for (int i = 0; i < 5; ++i)
            queue.AddJob(Job(wxString::Format("j%d.txt", i)));
        // Shows the added jobs at once rather than waiting for the queued wake-up.
        dlg->RefreshJobList();
    }

    // Selects rows one by one, as clicks with Ctrl held would; the list
    // reports each as the user's selection.
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    void Deselect(int row) { list->SetItemState(row, 0, wxLIST_STATE_SELECTED); }

    void Use(int tool)
    {
        // The click names the dialog's own button as its source and is processed at once, so the
        // tool's handler has run when Use returns.
        wxCommandEvent click(wxEVT_BUTTON, tool);
        click.SetEventObject(dlg->Tool(tool));
        dlg->ProcessWindowEvent(click);
    }

    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->OnGetItemText(row, column).utf8_string());
        return texts;
    }

    // Takes the first job for upload, as the worker does.
    FerryJobQueue::Ticket StartUpload()
    {
        // TakeNextJob hands out the first queued job with a ticket, which FailJob, AddSent and
        // FinishJob later use to name that job.
        const std::optional<FerryJobQueue::TakenJob> taken = queue.TakeNextJob();
        EXPECT_TRUE(taken);
        dlg->RefreshJobList();
        // On an empty queue the expectation fails but a default ticket keeps the test running.
        return taken ? taken->ticket : FerryJobQueue::Ticket();
    }

    NAS device;
    FerryJobQueue queue;
    FerryJobQueueDlg* dlg = nullptr;
    FerryJobListCtrl* list = nullptr;
};

TEST_F(FerryJobQueueDlgTest, RowsShowStatusNameAndPercentage)
{
    queue.AddJob(Job("a.jpg"));
    dlg->RefreshJobList();
    ASSERT_EQ(list->GetItemCount(), 1);
    // The name column shows the file name, not the destination.
    EXPECT_EQ(list->OnGetItemText(0, FerryJobListCtrl::StatusColumn), "Queued");
    EXPECT_EQ(list->OnGetItemText(0, FerryJobListCtrl::NameColumn), "a.jpg");
    EXPECT_EQ(list->OnGetItemText(0, FerryJobListCtrl::PercentColumn), "0%");
    EXPECT_EQ(list->OnGetItemAttr(0)->GetTextColour(), *wxBLACK);
}

TEST_F(FerryJobQueueDlgTest, FailedJobsAreRed)
{
    queue.AddJob(Job("a.jpg"));
    // The failed job only shows as Error after the refresh below.
    queue.FailJob(StartUpload());
    dlg->RefreshJobList();
    EXPECT_EQ(list->OnGetItemText(0, FerryJobListCtrl::StatusColumn), "Error");
    EXPECT_EQ(list->OnGetItemAttr(0)->GetTextColour(), *wxRED);
}

TEST_F(FerryJobQueueDlgTest, FiftyThousandJobsStayVirtual)
{
    std::vector<FerryTask> jobs;
    for (int i = 0; i < 50000; ++i)
        jobs.push_back(Job(wxString::Format("file%05d.dat", i)));
    queue.AddJobs(std::move(jobs));
    dlg->RefreshJobList();
    // A virtual list asks for each row's text instead of holding 50000 items.
    EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
    EXPECT_EQ(list->GetItemCount(), 50000);
    // The zero-padded format turns 49999 into "file49999.dat", the last row.
    EXPECT_EQ(list->OnGetItemText(49999, FerryJobListCtrl::NameColumn), "file49999.dat");
}

TEST_F(FerryJobQueueDlgTest, ChangesFromAnotherThreadArriveAsOneWakeUp)
{
    std::thread adder([this] {
        for (int i = 0; i < 2000; ++i)
            queue.AddJob(Job(wxString::Format("f%d", i)));
    });
    // Joining before any events are processed leaves all 2000 changes waiting together.
    adder.join();
    // However many changes came, one queued wake-up brings them all.
    struct WakeUpCounter : wxEventFilter {
        int count = 0;
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_THREAD && event.GetId() == FerryJobQueueDlg::ID_JobsChanged)
                ++count;
            // Skipping lets each event still reach its handler after being counted.
            return Event_Skip;
        }
    } wakeUps;
    wxEvtHandler::AddFilter(&wakeUps);
    wxTheApp->ProcessPendingEvents();
    wxEvtHandler::RemoveFilter(&wakeUps);
    EXPECT_EQ(wakeUps.count, 1);
    // The list shows all 2000 rows without a call to RefreshJobList, so the single wake-up carried
    // every change.
    EXPECT_EQ(list->GetItemCount(), 2000);
}

// Select All marks every row in one step, without an event per row; the
// tools then take the whole selection, and dropping it sends no event per
// row either (each would have been handled on its own).
TEST_F(FerryJobQueueDlgTest, SelectAllOfFiftyThousandRowsThenPauseOrRemove)
{
    std::vector<FerryTask> jobs;
    for (int i = 0; i < 50000; ++i)
        jobs.push_back(Job(wxString::Format("file%05d.dat", i)));
    queue.AddJobs(std::move(jobs));
    dlg->RefreshJobList();
    // Row 0 is now uploading, the only kind of job Pause stops.
    StartUpload();
    Select({7, 3});
    // Item -1 applies the state to every row at once.
    list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Use(FerryJobQueueDlg::ID_Pause);
    EXPECT_EQ(list->OnGetItemText(0, FerryJobListCtrl::StatusColumn), "Paused");
    // Pause leaves the selection as it was.
    EXPECT_EQ(list->GetSelectedItemCount(), 50000);

    struct SelectionEvents : wxEventFilter {
        int count = 0;
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_LIST_ITEM_DESELECTED || event.GetEventType() == wxEVT_LIST_ITEM_SELECTED)
                ++count;
            return Event_Skip;
        }
    } events;
    wxEvtHandler::AddFilter(&events);
    Use(FerryJobQueueDlg::ID_Remove);
    wxEvtHandler::RemoveFilter(&events);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_TRUE(dlg->SelectedRows().empty());
    // One event at most, though 50000 rows were selected.
    EXPECT_LE(events.count, 1);
}

TEST_F(FerryJobQueueDlgTest, PauseStopsOnlyTheUploadingJob)
{
    AddFive();
    StartUpload();
    Select({0, 1});
    Use(FerryJobQueueDlg::ID_Pause);
    // Both rows were selected, but only the uploading row 0 is paused; queued row 1 is left alone.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Paused", "Queued", "Queued", "Queued", "Queued"}));
    EXPECT_TRUE(dlg->Tool(FerryJobQueueDlg::ID_Pause)->IsEnabled());
}

TEST_F(FerryJobQueueDlgTest, ResumeQueuesPausedAndFailedJobsAheadOfNewOnes)
{
    AddFive();
    queue.FailJob(StartUpload());   // j0 fails
    StartUpload();                   // j1 uploads
    Select({1});
    Use(FerryJobQueueDlg::ID_Pause);
    // Row 1 stays selected after Pause, so Resume takes both the failed row 0 and the paused row
    // 1.
    Select({0});
    Use(FerryJobQueueDlg::ID_Resume);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Queued", "Queued", "Queued", "Queued", "Queued"}));
    // A resumed failed row loses its red colour.
    EXPECT_EQ(list->OnGetItemAttr(0)->GetTextColour(), *wxBLACK);
    const std::optional<FerryTask> next = queue.PeekNextJob();
    ASSERT_TRUE(next);
    // j0 comes back ahead of j2 to j4, which were queued earlier than its resumption.
    EXPECT_EQ(next->file.GetFullName(), "j0.txt");
}

TEST_F(FerryJobQueueDlgTest, RemoveTakesExactlyTheSelectedRows)
{
    AddFive();
    // Out-of-order selection must still remove j1 and j3, not rows shifted up by the first
    // removal.
    Select({3, 1});
    Use(FerryJobQueueDlg::ID_Remove);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"j0.txt", "j2.txt", "j4.txt"}));
    // Both the dialog's record of the selection and the list's own selection are emptied.
    EXPECT_TRUE(dlg->SelectedRows().empty());
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
}

TEST_F(FerryJobQueueDlgTest, RemovingTheUploadingJobLetsTheNextOneGo)
{
    AddFive();
    // The ticket is kept so the test can act as the worker afterwards.
    const FerryJobQueue::Ticket ticket = StartUpload();
    Select({0});
    Use(FerryJobQueueDlg::ID_Remove);
    EXPECT_EQ(list->GetItemCount(), 4);
    // The worker learns at its next chunk that its job is gone.
    EXPECT_FALSE(queue.AddSent(ticket, 10));
    const std::optional<FerryTask> next = queue.PeekNextJob();
    ASSERT_TRUE(next);
    // Removing the uploading j0 lets j1 be the next job taken.
    EXPECT_EQ(next->file.GetFullName(), "j1.txt");
}

TEST_F(FerryJobQueueDlgTest, ClearCompletedKeepsUnfinishedJobsInOrder)
{
    AddFive();
    // j0 and j1 are each taken, sent in full and finished, so they count as completed.
    for (int i = 0; i < 2; ++i) {
        const FerryJobQueue::Ticket ticket = StartUpload();
        queue.AddSent(ticket, 100);
        queue.FinishJob(ticket, false, true);
    }
    // j2 fails, so the list holds two completed rows, one error row and two queued ones.
    queue.FailJob(StartUpload());
    dlg->RefreshJobList();
    // Selecting j2 checks that ClearCompleted also drops a selection on a row it keeps.
    Select({2});
    Use(FerryJobQueueDlg::ID_ClearCompleted);
    // Only completed rows go; the failed and queued rows keep their order.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"j2.txt", "j3.txt", "j4.txt"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Error", "Queued", "Queued"}));
    EXPECT_TRUE(dlg->SelectedRows().empty());
}

TEST_F(FerryJobQueueDlgTest, OpenDestinationFolderWantsOneRow)
{
    AddFive();
    wxButton* openFolder = dlg->Tool(FerryJobQueueDlg::ID_OpenFolder);
    Select({1, 3});
    // With two rows selected the folder tool is disabled; it needs exactly one.
    EXPECT_FALSE(openFolder->IsEnabled());
    Deselect(3);
    EXPECT_TRUE(openFolder->IsEnabled());
    EXPECT_EQ(dlg->SelectedRows(), std::vector<int>{1});
}

TEST_F(FerryJobQueueDlgTest, OpenDestinationFolderOpensTheJobsFolderOnTheCurrentDevice)
{
    // A destination with a space; the job's destination becomes ".../day 1/a.jpg".
    queue.AddJob(Job("a.jpg", "Media/2026-12-12/Trip/day 1/"));
    dlg->RefreshJobList();
    RecordingLauncher launcher;
    Use(FerryJobQueueDlg::ID_OpenFolder);
    // With no row selected nothing is opened.
    EXPECT_TRUE(launcher.folders.empty());

    Select({0});
    Use(FerryJobQueueDlg::ID_OpenFolder);
    // The address is the device's active IP, the path is the destination without the file name or
    // trailing slash, and the space is encoded as %20.
    EXPECT_EQ(launcher.folders, std::vector<std::string>{"smb://192.0.2.7/Media/2026-12-12/Trip/day%201"});
}

TEST_F(FerryJobQueueDlgTest, AnAddressChangeKeepsTheRowsAndMovesOnlyThatDevicesJobs)
{
    // Both jobs share an IP and differ only in the last byte of their MAC.
    FerryTask same = Job("a.txt");
    same.mac = "00:11:22:33:44:55";
    same.ip = "192.0.2.7";
    FerryTask otherCase = Job("b.txt");
    otherCase.mac = "00:11:22:33:44:aa";
    otherCase.ip = "192.0.2.7";
    queue.AddJob(same);
    queue.AddJob(otherCase);
    dlg->RefreshJobList();
    Select({1});
    queue.UpdateDeviceIP("00:11:22:33:44:55", "192.0.2.9");
    dlg->RefreshJobList();
    // The rows keep their order after the update.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(queue.GetJob(0)->ip, "192.0.2.9");
    // Only the job whose MAC matches the update gets the new address.
    EXPECT_EQ(queue.GetJob(1)->ip, "192.0.2.7");
}

TEST_F(FerryJobQueueDlgTest, EscTheCloseButtonAndClosingHideTheWindowAndForgetTheSelection)
{
    AddFive();
    const struct {
        const char* way;
        std::function<void()> act;
    } ways[] = {
        {"Esc",
         [this] {
             wxKeyEvent esc(wxEVT_CHAR_HOOK);
             // Esc arrives as a char hook from the list, as when the list has focus.
             esc.m_keyCode = WXK_ESCAPE;
             esc.SetEventObject(list);
             dlg->ProcessWindowEvent(esc);
         }},
        {"close button",
         [this] {
             wxCommandEvent click(wxEVT_BUTTON, FerryJobQueueDlg::ID_Close);
             dlg->ProcessWindowEvent(click);
         }},
        {"close", [this] { dlg->Close(); }},
    };
    for (const auto& way : ways) {
        dlg->Show();
        Select({2});
        way.act();
        // Idle processing lets a deletion that was only scheduled show up in IsBeingDeleted.
        wxTheApp->ProcessIdle();
        EXPECT_FALSE(dlg->IsShown()) << way.way;
        EXPECT_FALSE(dlg->IsBeingDeleted()) << way.way;
    }
    // Every way of closing left the window hidden but alive, and the last one's selection is gone.
    EXPECT_TRUE(dlg->SelectedRows().empty());
}

} // namespace
