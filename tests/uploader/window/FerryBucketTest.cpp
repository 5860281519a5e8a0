/*
 * Drives a FerryBucket drop window together with a FerryJobQueueDlg and a FerryJobQueue, using the
 * WindowTest fixture. Drops enter through the window's drop target; the drop handler records each
 * accepted drop in `drops`, and ModalAnswerer answers any share dialog. The tests cover when a
 * share is asked for, refused folder drops, the per-second speed ticks, closing, Esc, stay-on-top,
 * menu forwarding and double-click.
 */
#include "uploader/window/FerryBucket.h"

#include "tests/shell/WindowTestSupport.h"
#include "tests/support/TempDir.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/window/DnDFile.h"
#include "uploader/window/FerryJobQueueDlg.h"
#include "uploader/window/ShareQueryDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ffile.h>

#include <memory>

namespace {

struct Drop {
    wxArrayString paths;
    wxString share;
    bool dirChosen = false;
};

class FerryBucketTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        jobQueueDlg = new FerryJobQueueDlg(nullptr, queue, [] { return nullptr; });
        bucket = new FerryBucket(nullptr, 3, 10, 0, *config);
        bucket->SetJobQueueDlg(jobQueueDlg);
        // The offered shares are "public,rw" and "Media,rw", and the chosen share is kept without
        // its ",rw" part.
        bucket->SetDropHandling([] { return std::vector<wxString>{"public,rw", "Media,rw"}; },
                                [this](const wxArrayString& paths, const wxString& share, bool dirChosen) {
                                    drops.push_back({paths, share, dirChosen});
                                });
    }

    // A test skipped for want of a display made no window, and has no
    // windowing application to go idle.
    void TearDown() override
    {
        // Destroy only schedules the deletion, and ProcessIdle carries it out before the fixture's
        // own teardown.
        if (bucket)
            bucket->Destroy();
        if (jobQueueDlg)
            jobQueueDlg->Destroy();
        if (bucket || jobQueueDlg)
            wxTheApp->ProcessIdle();
        WindowTest::TearDown();
    }

    wxString Folder(const char* name)
    {
        const wxString path = wxString::FromUTF8(files.Path()) + "/" + name;
        // The directory is created only if missing, because a test may ask for the same folder
        // more than once.
        if (!wxDirExists(path))
            wxMkdir(path);
        return path;
    }

    wxString File(const char* name)
    {
        const wxString path = wxString::FromUTF8(files.Path()) + "/" + name;
        // Each file holds one byte, "x".
        wxFFile(path, "w").Write("x");
        return path;
    }

    // As the toolkit hands a drop to the window's drop target.
    bool DropOn(std::initializer_list<wxString> names)
    {
        return bucket->DropTarget()->OnDropFiles(5, 5, Names(names));
    }

    static wxArrayString Names(std::initializer_list<wxString> names)
    {
        wxArrayString paths;
        for (const wxString& name : names)
            paths.Add(name);
        return paths;
    }

    static void Answer(wxDialog& dialog, int id)
    {
        // Sends a button click with the given id straight to the dialog, as if the user had
        // pressed it.
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog.ProcessWindowEvent(click);
    }

    TempDir files{"lodestar-bucket"};
    FerryJobQueue queue;
    FerryJobQueueDlg* jobQueueDlg = nullptr;
    FerryBucket* bucket = nullptr;
    std::vector<Drop> drops;
};

TEST_F(FerryBucketTest, LooseFilesAreQueuedWithoutAskingForAShare)
{
    ModalAnswerer answerer;
    const wxArrayString paths = Names({File("a.jpg"), File("b.txt")});
    EXPECT_TRUE(bucket->DropTarget()->OnDropFiles(5, 5, paths));
    // Loose files raise no modal dialog at all.
    EXPECT_TRUE(answerer.Titles().empty());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].paths, paths);
    EXPECT_FALSE(drops[0].dirChosen);
}

TEST_F(FerryBucketTest, TheFirstFolderAsksOnceAndTheWholeDropTakesTheShare)
{
    ModalAnswerer answerer;
    answerer.Then([](wxDialog& dialog) {
        // Selection 1 is the second share, "Media,rw", so the drop and the bucket take the share
        // "Media".
        static_cast<ShareQueryDlg&>(dialog).ShareCombo()->SetSelection(1);
        Answer(dialog, ShareQueryDlg::ID_OK);
    });
    const wxArrayString paths = Names({Folder("Trip"), File("notes.txt"), Folder("More")});
    EXPECT_TRUE(bucket->DropTarget()->OnDropFiles(5, 5, paths));
    // The drop holds two folders but asks only once.
    EXPECT_EQ(answerer.Titles().size(), 1u);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].paths, paths);
    EXPECT_EQ(drops[0].share, "Media");
    EXPECT_TRUE(drops[0].dirChosen);
    EXPECT_EQ(bucket->Share(), "Media");

    // A later drop without a folder carries the share along unasked.
    EXPECT_TRUE(DropOn({File("c.mp3")}));
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1].share, "Media");
    EXPECT_FALSE(drops[1].dirChosen);
}

TEST_F(FerryBucketTest, AFolderDropIsRefusedUnlessAShareIsChosen)
{
    const struct {
        const char* way;
        ModalAnswerer::Action action;
    } ways[] = {
        {"Cancel", [](wxDialog& dialog) { Answer(dialog, ShareQueryDlg::ID_Cancel); }},
        {"close box", [](wxDialog& dialog) { dialog.Close(); }},
    };
    for (const auto& way : ways) {
        ModalAnswerer answerer;
        answerer.Then(way.action);
        EXPECT_FALSE(DropOn({Folder("Trip"), File("notes.txt")})) << way.way;
        EXPECT_TRUE(drops.empty()) << way.way;
        EXPECT_EQ(bucket->Share(), "") << way.way;
    }
}

TEST_F(FerryBucketTest, TicksShowTheBytesOfEachSecondWhileTheWorkerHasAJob)
{
    bucket->Tick();
    EXPECT_FALSE(bucket->IsBusy());

    FerryTask job;
    job.file = wxFileName(File("a.bin"));
    job.size = 10000000;
    queue.AddJob(job);
    const std::optional<FerryJobQueue::TakenJob> taken = queue.TakeNextJob();
    ASSERT_TRUE(taken);
    // 3 × 1024 × 1024 bytes within one tick reads as "3 MB/s".
    ASSERT_TRUE(queue.AddSent(taken->ticket, 3 * 1024 * 1024));
    bucket->Tick();
    EXPECT_TRUE(bucket->IsBusy());
    EXPECT_EQ(bucket->Speed().SpeedText(), "3 MB/s");
    // The counter was taken: a second without bytes reads 0.
    bucket->Tick();
    EXPECT_EQ(bucket->Speed().Sample(0), 0u);
    EXPECT_EQ(bucket->Speed().Sample(1), 3u * 1024 * 1024);
}

TEST_F(FerryBucketTest, ClosingStoresThePlaceAndKeepsTheWindow)
{
    bucket->Move(120, 45);
    bucket->Close();
    wxTheApp->ProcessIdle();
    // Closing writes the position to /Ferry/x and /Ferry/y, and the window is not deleted.
    EXPECT_EQ(config->ReadLong("/Ferry/x", -1), bucket->GetPosition().x);
    EXPECT_EQ(config->ReadLong("/Ferry/y", -1), bucket->GetPosition().y);
    EXPECT_FALSE(bucket->IsBeingDeleted());
}

TEST_F(FerryBucketTest, EscThatNoWindowTookHidesTheDropWindow)
{
    bucket->Show();
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = WXK_ESCAPE;
    // An Esc whose event object is another window leaves the drop window shown.
    other.SetEventObject(jobQueueDlg);
    wxTheApp->ProcessEvent(other);
    EXPECT_TRUE(bucket->IsShown());

    wxKeyEvent esc(wxEVT_KEY_DOWN);
    esc.m_keyCode = WXK_ESCAPE;
    esc.SetEventObject(bucket);
    wxTheApp->ProcessEvent(esc);
    EXPECT_FALSE(bucket->IsShown());
}

TEST_F(FerryBucketTest, StayOnTopFollowsTheConfigurationAndToggles)
{
    config->Write("/Ferry/StayOnTop", true);
    // The new window reads StayOnTop as true from the configuration, and ToggleOnTop returns the
    // new state, false; the fixture's window was made before the write and is not on top.
    FerryBucket* onTop = new FerryBucket(nullptr, 0, 0, 0, *config);
    EXPECT_TRUE(onTop->IsOnTop());
    EXPECT_FALSE(onTop->ToggleOnTop());
    onTop->Destroy();
    EXPECT_FALSE(bucket->IsOnTop());
}

// The drop window's menu is the notification-area menu: its commands reach
// the icon's handlers.
TEST_F(FerryBucketTest, MenuCommandsGoToTheMenusOwner)
{
    // Records the id of every event it receives and reports it as handled.
    struct Owner : wxEvtHandler {
        std::vector<int> ids;
        bool ProcessEvent(wxEvent& event) override
        {
            ids.push_back(event.GetId());
            return true;
        }
    } owner;
    // The menu factory returns no menu; only the commands' path to the owner is checked.
    bucket->SetMenuSource([] { return nullptr; }, &owner);
    for (int id : {514, 519, 521}) {
        wxCommandEvent command(wxEVT_MENU, id);
        bucket->ProcessWindowEvent(command);
    }
    EXPECT_EQ(owner.ids, (std::vector<int>{514, 519, 521}));
}

TEST_F(FerryBucketTest, DoubleClickShowsTheJobQueue)
{
    // The double-click opens the dialog that was set through SetJobQueueDlg.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(bucket);
    bucket->ProcessWindowEvent(click);
    EXPECT_TRUE(jobQueueDlg->IsShown());
}

} // namespace
