#include "uploader/window/FerryUploader.h"

#include "discovery/NAS.h"
#include "tests/shell/GuiTest.h"
#include "tests/support/TempDir.h"
#include "uploader/FerryPendingDrops.h"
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
using FerryUploaderKeptQueueTest = GuiTest;

TEST_F(FerryUploaderKeptQueueTest, ReturnsIntoTheTaskFileAtTheNextStart)
{
    wxLogNull quiet;
    TempDir home("ferry-kept");
    const wxString taskFile = wxString::FromUTF8(home.Path() + "/FerryTask.conf");
    const wxString kept = wxString::FromUTF8(home.Path() + "/FerryTask.kept.conf");
    const auto job = [&home](const char* name) {
        FerryTask task;
        task.file.Assign(wxString::FromUTF8(home.Path()) + "/" + name);
        task.ip = "127.0.0.1";
        task.port = 9;
        task.destination = "public/";
        return task;
    };
    ASSERT_TRUE(FerryTaskFile::Save(taskFile, std::vector<FerryTask>{job("a.jpg")}));
    ASSERT_TRUE(FerryTaskFile::Save(kept, std::vector<FerryTask>{job("b.jpg"), job("c.jpg")}));
    wxStringInputStream noLogin{wxString()};
    wxFileConfig config{noLogin};
    NAS device;

    auto uploader = std::make_unique<FerryUploader>(nullptr, config, [&device] { return &device; }, taskFile);
    uploader->Start(kept);
    EXPECT_EQ(uploader->Queue().Count(), 3u);
    EXPECT_FALSE(wxFileExists(kept)) << "the kept file stayed after its jobs went into the task file";
    std::set<wxString> stored;
    for (const FerryTask& task : FerryTaskFile::Load(taskFile))
        stored.insert(task.file.GetFullName());
    EXPECT_EQ(stored, (std::set<wxString>{"a.jpg", "b.jpg", "c.jpg"}));
    uploader->Shutdown();
    wxTheApp->ProcessPendingEvents();
    uploader->Bucket()->Destroy();
    uploader->JobQueueDlg()->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
