// The uploader with 50,000 jobs: routing a drop until every job is listed,
// the worker's way through the queue, writing and reading the task file, the
// memory the queue holds, how long a save holds the queue's lock, and how
// long an exit waits for a drop being routed. Goals: the task file written
// in under a second, the resident size under 200 MB.
#include "uploader/AddFileList.h"
#include "uploader/FerryAddFileThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRouter.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/MediaTagReader.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int JobCount = 50000;

class NoTags : public MediaTagReader {
public:
    MediaTags Read(const wxString&) override { return {}; }
};

// Resident set size of this process in megabytes.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// A tree of JobCount empty files in 100 folders, made once.
const wxString& DropFolder()
{
    static const wxString folder = [] {
        char pattern[] = "/tmp/ferry-bench-XXXXXX";
        const fs::path root = fs::path(mkdtemp(pattern)) / "Holiday";
        for (int i = 0; i < JobCount; ++i) {
            const fs::path file = root / ("day" + std::to_string(i % 100)) / ("IMG_" + std::to_string(i) + ".jpg");
            fs::create_directories(file.parent_path());
            std::ofstream{file};
        }
        return wxString::FromUTF8(root.string());
    }();
    return folder;
}

AddFileItem LooseDrop()
{
    static const char* const kinds[] = {".jpg", ".mkv", ".pdf", ".torrent", ".txt"};
    AddFileItem drop;
    drop.paths.reserve(JobCount);
    for (int i = 0; i < JobCount; ++i)
        drop.paths.Add(wxString::Format("/home/user/Drop/file%d%s", i, kinds[i % 5]));
    drop.login.account = "ferry";
    drop.login.password = "secret";
    drop.login.ip = "192.168.1.20";
    drop.login.mac = "00:11:22:33:44:55";
    drop.login.port = 21;
    drop.shareList = {"public,rw", "photo,rw", "video,rw"};
    return drop;
}

// The window's side of a drop: after the routing, every row is read once.
void ListEveryRow(FerryJobQueue& queue)
{
    const FerryJobQueue::Changes changes = queue.TakeChanges();
    for (size_t row = 0; row < changes.rowCount; ++row)
        benchmark::DoNotOptimize(queue.GetRow(row));
}

void RouteDrop(benchmark::State& state, const AddFileItem& drop)
{
    NoTags tags;
    for (auto _ : state) {
        FerryJobQueue queue;
        FerryRouter router(queue, tags);
        router.AddFiles(drop);
        ListEveryRow(queue);
        state.counters["jobs"] = static_cast<double>(queue.Count());
        state.counters["rss_MB"] = ResidentMegabytes();
    }
}

void BM_RouteLooseDropOf50000Files(benchmark::State& state)
{
    RouteDrop(state, LooseDrop());
}

void BM_RouteFolderDropOf50000Files(benchmark::State& state)
{
    AddFileItem drop = LooseDrop();
    drop.paths.clear();
    drop.paths.Add(DropFolder());
    drop.share = "public";
    drop.dirChosen = true;
    RouteDrop(state, drop);
}

// The exit's wait for the add-file thread while it routes a folder drop of
// 50,000 files, from the stop request to the thread's end, with the rest of
// the drop kept. Goal: well under 2 seconds.
void BM_StopAmidAFolderDropOf50000Files(benchmark::State& state)
{
    AddFileItem drop = LooseDrop();
    drop.paths.clear();
    drop.paths.Add(DropFolder());
    drop.share = "public";
    drop.dirChosen = true;
    NoTags tags;
    for (auto _ : state) {
        FerryJobQueue queue;
        FerryRouter router(queue, tags);
        AddFileList drops;
        router.KeepProgressIn(drops);
        drops.Append(drop);
        FerryAddFileThread thread(drops, router);
        thread.Create();
        thread.Run();
        while (queue.Count() < 1000)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        thread.Stop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["routed"] = static_cast<double>(queue.Count());
        state.counters["kept_drops"] = static_cast<double>(drops.Count());
    }
}

void FillQueue(FerryJobQueue& queue)
{
    NoTags tags;
    FerryRouter router(queue, tags);
    router.AddFiles(LooseDrop());
}

// Every job taken, sent in 25 chunks and finished: the per-chunk and per-job
// costs must not grow with the queue.
void BM_UploadThrough50000Jobs(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FerryJobQueue queue;
        FillQueue(queue);
        state.ResumeTiming();
        while (const auto taken = queue.TakeNextJob()) {
            queue.SetSize(taken->ticket, 25 * 40960);
            for (int chunk = 0; chunk < 25; ++chunk)
                queue.AddSent(taken->ticket, 40960);
            queue.PeekNextJob();
            queue.FinishJob(taken->ticket, false, true);
        }
    }
}

// The part of a save that holds the queue's lock: copying the jobs out.
void BM_CopyOut50000UnfinishedJobs(benchmark::State& state)
{
    FerryJobQueue queue;
    FillQueue(queue);
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.StoredJobs());
}

void BM_SaveTaskFileOf50000Jobs(benchmark::State& state)
{
    FerryJobQueue queue;
    FillQueue(queue);
    const wxString path = "/tmp/ferry-bench-FerryTask.conf";
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.SaveTasks(path));
    state.counters["bytes"] = static_cast<double>(fs::file_size(std::string(path.fn_str())));
    std::remove(path.fn_str());
}

void BM_LoadTaskFileOf50000Jobs(benchmark::State& state)
{
    FerryJobQueue saved;
    FillQueue(saved);
    const wxString path = "/tmp/ferry-bench-FerryTask-load.conf";
    saved.SaveTasks(path);
    for (auto _ : state) {
        FerryJobQueue queue;
        benchmark::DoNotOptimize(queue.LoadTasks(path));
    }
    std::remove(path.fn_str());
}

BENCHMARK(BM_RouteLooseDropOf50000Files)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RouteFolderDropOf50000Files)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StopAmidAFolderDropOf50000Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UploadThrough50000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyOut50000UnfinishedJobs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveTaskFileOf50000Jobs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadTaskFileOf50000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    wxInitializer toolkit;
    // Each job's creation is logged at message level; the figures are about
    // the queue, not the log.
    wxLog::SetLogLevel(wxLOG_Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
