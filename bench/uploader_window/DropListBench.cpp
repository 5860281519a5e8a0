// A drop of 50,000 loose files on the drop window, timed until the job queue
// window lists every job: the drop target, the add-file thread's routing and
// the list's coalesced refreshes together. Goal: under 3 seconds. No FTP
// worker runs, so nothing leaves the machine. Then the tools on a selection
// of 50,000 rows.
#include "shell/LodestarConfig.h"
#include "tests/support/TempDir.h"
#include "uploader/AddFileList.h"
#include "uploader/FerryAddFileThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRouter.h"
#include "uploader/MediaTagReader.h"
#include "uploader/window/DnDFile.h"
#include "uploader/window/FerryBucket.h"
#include "uploader/window/FerryJobListCtrl.h"
#include "uploader/window/FerryJobQueueDlg.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Used both as the number of files the fixture writes and as the row count the drop benchmark
// waits for, so the two always agree.
constexpr int DropSize = 50000;

// Routing without tags: the files carry none.
class NoTags : public MediaTagReader {
public:
    // Every path reads as carrying no tags, so routing never opens the files' contents.
    MediaTags Read(const wxString&) override { return {}; }
};

class DropFixture {
public:
    // The config gets a fresh temporary file name, so no existing settings are read or changed.
    DropFixture() : config(wxFileName::CreateTempFileName("lodestar-bench-conf"))
    {
        const char* kinds[] = {".jpg", ".mp4", ".pdf", ".txt", ".png"};
        for (int i = 0; i < DropSize; ++i) {
            // The extension cycles with i % 5, e.g. i = 7 gives "f7.pdf", so each of the five
            // kinds gets 10,000 files.
            const std::string path = files.Path() + "/f" + std::to_string(i) + kinds[i % 5];
            // Each file holds its own index as text, so none of them is empty.
            std::ofstream(path) << i;
            paths.Add(wxString::FromUTF8(path));
        }
    }

    TempDir files{"lodestar-bench-drop"};
    LodestarConfig config;
    wxArrayString paths;
};

void BM_DropUntilListed(benchmark::State& state)
{
    // Static, so the 50,000 files are written once, on the first run, before any timing starts,
    // and all iterations reuse them.
    static DropFixture fixture;
    for (auto _ : state) {
        // A fresh queue, router, drop list and windows in each iteration, so every run starts from
        // an empty list.
        FerryJobQueue queue;
        NoTags tags;
        FerryRouter router(queue, tags);
        AddFileList drops;
        auto* dlg = new FerryJobQueueDlg(nullptr, queue, [] { return nullptr; });
        dlg->Show();
        auto* bucket = new FerryBucket(nullptr, 3, 10, 0, fixture.config);
        bucket->SetJobQueueDlg(dlg);
        FerryAddFileThread thread(drops, router);
        // The first callback offers a single share choice; the second turns the dropped paths into
        // one AddFileItem on the drop list, which the add-file thread reads.
        bucket->SetDropHandling([] { return std::vector<wxString>{"public,rw"}; },
                                [&](const wxArrayString& paths, const wxString& share, bool dirChosen) {
                                    AddFileItem item;
                                    item.paths = paths;
                                    item.share = share;
                                    item.dirChosen = dirChosen;
                                    drops.Append(std::move(item));
                                });
        // The thread is running before the drop, so the timing includes its routing work.
        thread.Create();
        thread.Run();

        wxGUIEventLoop loop;
        // Makes this local loop the active one, so Pending, Dispatch and DispatchTimeout work
        // without wxApp's own main loop.
        wxEventLoopActivator active(&loop);
        const auto start = std::chrono::steady_clock::now();
        bucket->DropTarget()->OnDropFiles(10, 10, fixture.paths);
        // Each pass dispatches the pending native events, then wx's queued events (including those
        // posted from the thread), then waits up to 5 ms for more, until the list shows every job.
        while (dlg->JobList()->GetItemCount() < DropSize) {
            while (loop.Pending())
                loop.Dispatch();
            wxTheApp->ProcessPendingEvents();
            loop.DispatchTimeout(5);
        }
        // Manual time in seconds, from just before the drop to the moment the last row is listed.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        thread.RequestStop();
        thread.Delete();
        bucket->Destroy();
        dlg->Destroy();
        // Top-level windows given to Destroy are deleted during idle processing, so they are gone
        // before the next iteration builds new ones.
        wxTheApp->ProcessIdle();
    }
    state.counters["jobs"] = DropSize;
}
BENCHMARK(BM_DropUntilListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Select All over 50,000 listed jobs, then Pause and then Remove: how long
// each tool holds the window. Goal: well under 0.1 second each.
void BM_SelectAllThenTool(benchmark::State& state)
{
    // The button ID of the tool to press, taken from the Arg value this run was registered with.
    const int tool = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FerryJobQueue queue;
        // Jobs are built directly, e.g. i = 3 gives the file /tmp/bench/f3.jpg and the destination
        // photo/f3.jpg, so no drop and no thread take part here.
        std::vector<FerryTask> jobs(DropSize);
        for (int i = 0; i < DropSize; ++i) {
            jobs[i].file = wxFileName(wxString::Format("/tmp/bench/f%d.jpg", i));
            jobs[i].destination = wxString::Format("photo/f%d.jpg", i);
        }
        queue.AddJobs(std::move(jobs));
        auto* dlg = new FerryJobQueueDlg(nullptr, queue, [] { return nullptr; });
        dlg->RefreshJobList();
        // In wxListCtrl an item index of -1 changes the state of every item, which selects all
        // 50,000 rows.
        dlg->JobList()->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // A synthetic button click carrying the tool's ID and its button as the source;
        // ProcessWindowEvent handles it synchronously, so the timer measures only the handler.
        wxCommandEvent click(wxEVT_BUTTON, tool);
        click.SetEventObject(dlg->Tool(tool));
        const auto start = std::chrono::steady_clock::now();
        dlg->ProcessWindowEvent(click);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        dlg->Destroy();
        wxTheApp->ProcessIdle();
    }
    state.counters["rows"] = DropSize;
}
// One run per tool, three iterations each, timed by hand.
BENCHMARK(BM_SelectAllThenTool)
    ->Arg(FerryJobQueueDlg::ID_Pause)
    ->Arg(FerryJobQueueDlg::ID_Remove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

class BenchApp : public wxApp {
public:
    // Log messages go to standard error, not into message boxes.
    bool OnInit() override
    {
        // SetActiveTarget returns the previous target, which is deleted here.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Exit code 77, which harnesses such as Automake's read as a skipped test.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "drop_list_bench needs a display (DISPLAY)\n");
        return 77;
    }
    // Benchmark parses and strips its own flags first.
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new BenchApp);
    // wx gets only the program name, so it never sees benchmark flags.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    // CallOnInit runs BenchApp::OnInit, which installs the standard error log.
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    benchmark::Shutdown();
    return 0;
}
