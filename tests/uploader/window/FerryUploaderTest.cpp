#include "uploader/window/FerryUploader.h"

#include "discovery/NAS.h"
#include "tests/shell/GuiTest.h"
#include "tests/support/TempDir.h"
#include "tests/uploader/PipeOpenWatch.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/window/DnDFile.h"
#include "uploader/window/FerryBucket.h"
#include "uploader/window/ShareQueryDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

TEST(FerryUploaderPlacement, TheStoredPlaceCountsOnlyWithItsX)
{
    const struct {
        const char* stored;
        int x, y;
        bool onTop;
    } cases[] = {
        {"", 3, 10, false},
        {"[Ferry]\ny=40\nStayOnTop=1\n", 3, 10, false},
        {"[Ferry]\nx=120\ny=40\n", 120, 40, false},
        {"[Ferry]\nx=0\ny=0\nStayOnTop=1\n", 0, 0, true},
    };
    for (const auto& c : cases) {
        wxStringInputStream text(c.stored);
        const wxFileConfig config(text);
        const FerryUploader::Placement place = FerryUploader::ReadPlacement(config);
        EXPECT_EQ(place.x, c.x) << c.stored;
        EXPECT_EQ(place.y, c.y) << c.stored;
        EXPECT_EQ(place.onTop, c.onTop) << c.stored;
    }
}

// The uploader as the program runs it, started on a task file and shut down
// as the program's exit does. No uploader login is stored, so the worker's
// jobs fail without a connection: nothing leaves the machine.
class FerryUploaderRunTest : public GuiTest {
protected:
    static constexpr int DropSize = 20000;

    void SetUp() override
    {
        GuiTest::SetUp();
        if (IsSkipped())
            return;
        device.AddShare("public,rw");
        for (int i = 0; i < DropSize; ++i) {
            const std::string file = folder + "/day" + std::to_string(i % 100) + "/IMG_" + std::to_string(i) + ".jpg";
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream{file};
            files.insert(wxString::FromUTF8(file));
        }
    }

    std::unique_ptr<FerryUploader> StartUploader()
    {
        auto uploader =
            std::make_unique<FerryUploader>(nullptr, config, [this] { return &device; }, taskFile);
        uploader->Start();
        return uploader;
    }

    // As the program's exit: the uploader first, then its windows.
    static void Exit(std::unique_ptr<FerryUploader>& uploader)
    {
        uploader->Shutdown();
        wxTheApp->ProcessPendingEvents();
        uploader->Bucket()->Destroy();
        uploader->JobQueueDlg()->Destroy();
        wxTheApp->ProcessIdle();
        uploader.reset();
    }

    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return done();
    }

    wxLogNull quiet;
    TempDir home{"ferry-uploader"};
    const std::string folder = home.Path() + "/Holiday";
    const wxString taskFile = wxString::FromUTF8(home.Path() + "/FerryTask.conf");
    std::set<wxString> files;
    wxStringInputStream noLogin{wxString()};
    wxFileConfig config{noLogin};
    NAS device;
};

TEST_F(FerryUploaderRunTest, AnExitAmidAHugeFolderDropKeepsTheRestAndTheNextStartRoutesIt)
{
    std::unique_ptr<FerryUploader> first = StartUploader();
    ModalAnswerer answerer;
    answerer.Then([](wxDialog& chooser) {
        wxCommandEvent ok(wxEVT_BUTTON, ShareQueryDlg::ID_OK);
        chooser.ProcessWindowEvent(ok);
    });
    wxArrayString dropped;
    dropped.Add(wxString::FromUTF8(folder));
    ASSERT_TRUE(first->Bucket()->DropTarget()->OnDropFiles(10, 10, dropped));
    ASSERT_TRUE(WaitFor([&] { return first->Queue().Count() >= 1000; }));
    Exit(first);

    ASSERT_EQ(FerryPendingDrops::Load(taskFile).size(), 1u) << "the exit came while the drop was being routed";
    std::unique_ptr<FerryUploader> second = StartUploader();
    FerryJobQueue& queue = second->Queue();
    ASSERT_TRUE(WaitFor([&] { return queue.Count() >= DropSize; }));
    std::set<wxString> jobs;
    for (size_t row = 0; row < queue.Count(); ++row)
        jobs.insert(queue.GetJob(row)->file.GetFullPath());
    EXPECT_EQ(queue.Count(), static_cast<size_t>(DropSize)) << "no file became two jobs";
    EXPECT_TRUE(jobs == files) << "every file of the drop became a job";
    Exit(second);
    EXPECT_TRUE(FerryPendingDrops::Load(taskFile).empty());
}

// A run whose task file could not be read kept its queue beside it; the
// first start that reads the task file again takes those jobs back into it.
// The jobs' device is this machine's closed port 9, so nothing leaves it.
class FerryUploaderKeptQueueTest : public GuiTest {
protected:
    FerryTask Job(const char* name) const
    {
        FerryTask task;
        task.file.Assign(wxString::FromUTF8(home.Path()) + "/" + name);
        task.ip = "127.0.0.1";
        task.port = 9;
        task.destination = "public/";
        return task;
    }

    // Starts an uploader on the task file and the kept file, and the names
    // of the files of the queued jobs, each as often as it is queued.
    std::multiset<wxString> StartAndQueuedNames()
    {
        uploader = std::make_unique<FerryUploader>(nullptr, config, [this] { return &device; }, taskFile);
        uploader->Start(kept);
        std::multiset<wxString> names;
        for (size_t row = 0; row < uploader->Queue().Count(); ++row)
            names.insert(uploader->Queue().GetJob(row)->file.GetFullName());
        return names;
    }

    static std::multiset<wxString> StoredNames(const wxString& path)
    {
        std::multiset<wxString> names;
        for (const FerryTask& task : FerryTaskFile::Load(path))
            names.insert(task.file.GetFullName());
        return names;
    }

    // As the program's exit: the uploader first, then its windows.
    void Exit()
    {
        if (!uploader)
            return;
        uploader->Shutdown();
        wxTheApp->ProcessPendingEvents();
        uploader->Bucket()->Destroy();
        uploader->JobQueueDlg()->Destroy();
        wxTheApp->ProcessIdle();
        uploader.reset();
    }

    void TearDown() override { Exit(); }

    // The queued job of this file leaves the queue, done as the worker
    // does it or removed as by the user. The worker is stopped first: it
    // would race for the job.
    void EndJob(const wxString& name, bool finish)
    {
        uploader->StopFTPThread();
        FerryJobQueue& queue = uploader->Queue();
        int row = 0;
        while (static_cast<size_t>(row) < queue.Count() && queue.GetJob(row)->file.GetFullName() != name)
            ++row;
        ASSERT_LT(static_cast<size_t>(row), queue.Count()) << name;
        if (!finish) {
            ASSERT_EQ(queue.Remove({row}), 1);
            return;
        }
        queue.Resume({row});
        const auto taken = queue.TakeNextJob();
        ASSERT_TRUE(taken);
        ASSERT_EQ(taken->task.file.GetFullName(), name);
        queue.AddSent(taken->ticket, taken->task.size);
        queue.FinishJob(taken->ticket, false, true);
        ASSERT_EQ(queue.GetRow(row)->status, FerryTask::Completed);
    }

    wxLogNull quiet;
    TempDir home{"ferry-kept"};
    const wxString taskFile = wxString::FromUTF8(home.Path() + "/FerryTask.conf");
    const wxString kept = wxString::FromUTF8(home.Path() + "/FerryTask.kept.conf");
    wxStringInputStream noLogin{wxString()};
    wxFileConfig config{noLogin};
    NAS device;
    std::unique_ptr<FerryUploader> uploader;
};

TEST_F(FerryUploaderKeptQueueTest, ReturnsIntoTheTaskFileAtTheNextStart)
{
    ASSERT_TRUE(FerryTaskFile::Save(taskFile, std::vector<FerryTask>{Job("a.jpg")}));
    ASSERT_TRUE(FerryTaskFile::Save(kept, std::vector<FerryTask>{Job("b.jpg"), Job("c.jpg")}));
    const std::multiset<wxString> all{"a.jpg", "b.jpg", "c.jpg"};
    EXPECT_EQ(StartAndQueuedNames(), all);
    EXPECT_FALSE(wxFileExists(kept)) << "the kept file stayed after its jobs went into the task file";
    EXPECT_EQ(StoredNames(taskFile), all);
}

// A run that ended between the task file's write and the kept file's
// removal left the same jobs and deletion in both files.
TEST_F(FerryUploaderKeptQueueTest, WhatTheTaskFileHoldsAlreadyIsNotTakenAgain)
{
    FerryTask both = Job("a.jpg");
    both.upload = FerryRemoteName::NewUploadName("a.jpg");
    FerryTask unnamed = Job("c.jpg");
    FerryTask named = unnamed;
    named.upload = FerryRemoteName::NewUploadName("c.jpg");
    FerryDeletion deletion;
    deletion.login.ip = "127.0.0.1";
    deletion.login.port = 9;
    deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName("gone.jpg"));
    ASSERT_TRUE(FerryPendingDrops::Save(taskFile, FerryTaskFile::StoredJobs({both, named}), {}, {deletion}));
    ASSERT_TRUE(FerryPendingDrops::Save(kept, FerryTaskFile::StoredJobs({both, Job("b.jpg"), unnamed}), {}, {deletion}));

    const std::multiset<wxString> all{"a.jpg", "b.jpg", "c.jpg"};
    EXPECT_EQ(StartAndQueuedNames(), all) << "a job in both files was queued twice";
    EXPECT_EQ(StoredNames(taskFile), all);
    EXPECT_EQ(FerryPendingDeletions::Load(taskFile).size(), 1u);
    EXPECT_FALSE(wxFileExists(kept));
}

// The take-back's write does not reach the task file (a folder stands in
// its place here, as a full disk or a folder briefly not writable would
// refuse it): the kept file still holds the taken-back jobs, so a kill
// loses none, and goes with the first write that reaches the task file.
// A job finished or removed meanwhile is not taken back by the next start,
// whether the task file could be written again before the exit or not at
// all.
TEST_F(FerryUploaderKeptQueueTest, AJobDoneAfterATakeBackThatCouldNotBeWrittenIsNotTakenBackAgain)
{
    const struct {
        const char* what;
        bool finish;
        bool writableAgain;
    } cases[] = {
        {"finished, the task file never written", true, false},
        {"removed, the task file never written", false, false},
        {"finished, the task file written again", true, true},
        {"removed, the task file written again", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wxMkdir(taskFile));
        ASSERT_TRUE(FerryTaskFile::Save(kept, std::vector<FerryTask>{Job("a.jpg"), Job("b.jpg")}));
        const std::multiset<wxString> both{"a.jpg", "b.jpg"};
        ASSERT_EQ(StartAndQueuedNames(), both);
        EXPECT_EQ(StoredNames(kept), both) << "a kill now would lose the kept jobs";
        if (c.writableAgain) {
            ASSERT_TRUE(wxRmdir(taskFile));
        }
        EndJob("a.jpg", c.finish);
        Exit();
        if (c.writableAgain) {
            EXPECT_FALSE(wxFileExists(kept)) << "the kept file stayed after a write reached the task file";
        } else {
            EXPECT_EQ(StoredNames(kept), std::multiset<wxString>{"b.jpg"});
            ASSERT_TRUE(wxRmdir(taskFile));
        }

        EXPECT_EQ(StartAndQueuedNames(), std::multiset<wxString>{"b.jpg"}) << "a job was taken back twice";
        Exit();
        EXPECT_FALSE(wxFileExists(kept));
        ASSERT_TRUE(wxRemoveFile(taskFile));
    }
}

// What cannot be read (here a named pipe in the kept file's place) is
// neither read nor removed: its jobs would be lost.
TEST_F(FerryUploaderKeptQueueTest, AKeptFileThatCannotBeReadIsLeftAsItIs)
{
    ASSERT_TRUE(FerryTaskFile::Save(taskFile, std::vector<FerryTask>{Job("a.jpg")}));
    ASSERT_EQ(mkfifo(kept.fn_str(), 0600), 0);
    PipeOpenWatch watch(std::string(kept.fn_str()));
    EXPECT_EQ(StartAndQueuedNames(), std::multiset<wxString>{"a.jpg"});
    EXPECT_FALSE(watch.OpenedForReading());
    struct stat info {};
    ASSERT_EQ(lstat(kept.fn_str(), &info), 0) << "the kept file was removed";
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
