// Times the FTP worker uploading files to a server in the test network, as
// bench/ferry_vs_curl.py runs it beside curl:
//
//     ferry_upload_bench HOST PORT USER PASSWORD REMOTEFOLDER FILE...
//     ferry_upload_bench HOST PORT USER PASSWORD REMOTEFOLDER --dir DIR
//
// Prints "seconds files bytes completed" on one line.
#include "tests/netns/NetnsGuard.h"
#include "uploader/FerryFTPThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/MyFTP.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Files(int argc, char** argv)
{
    std::vector<std::string> files;
    if (argc == 8 && std::string(argv[6]) == "--dir") {
        for (const auto& entry : std::filesystem::directory_iterator(argv[7]))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
    } else {
        files.assign(argv + 6, argv + argc);
    }
    return files;
}

bool Waiting(const FerryJobQueue& queue, size_t row)
{
    const int status = queue.GetJob(row)->status;
    return status == FerryTask::Queued || status == FerryTask::Uploading;
}

// Jobs go in list order, so the run is over once the worker found nothing
// more to take and the last job has its final status. Polled cheaply, so
// that the watching steals no time from the worker.
void WaitUntilDone(const FerryJobQueue& queue)
{
    const size_t last = queue.Count() - 1;
    while (Waiting(queue, 0) || !queue.IsIdle() || Waiting(queue, last))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

size_t CountCompleted(const FerryJobQueue& queue)
{
    size_t completed = 0;
    for (size_t row = 0; row < queue.Count(); ++row)
        completed += queue.GetJob(row)->status == FerryTask::Completed;
    return completed;
}

} // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!NetnsGuard::IsInsideHarness(why)) {
        std::fprintf(stderr, "ferry_upload_bench: refusing to run outside the test network: %s\n", why.c_str());
        return 2;
    }
    if (argc < 7 || (argc == 8 && std::string(argv[6]) == "--dir" && !std::filesystem::is_directory(argv[7]))) {
        std::fprintf(stderr, "usage: ferry_upload_bench HOST PORT USER PASSWORD REMOTEFOLDER FILE...|--dir DIR\n");
        return 2;
    }
    wxInitializer toolkit;
    FerryJobQueue queue;
    uint64_t bytes = 0;
    const std::vector<std::string> files = Files(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "ferry_upload_bench: no files\n");
        return 2;
    }
    std::vector<FerryTask> jobs;
    for (const std::string& path : files) {
        FerryTask job;
        job.file.Assign(path);
        job.account = argv[3];
        job.password = argv[4];
        job.destination = std::string(argv[5]) + "/" + std::filesystem::path(path).filename().string();
        job.ip = argv[1];
        job.port = std::atoi(argv[2]);
        job.size = std::filesystem::file_size(path);
        bytes += job.size;
        jobs.push_back(job);
    }
    std::unique_ptr<MyFTP> ftp;
    const auto start = std::chrono::steady_clock::now();
    queue.AddJobs(std::move(jobs));
    FerryFTPThread* worker = FerryFTPThread::Start(queue, ftp);
    WaitUntilDone(queue);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FerryFTPThread::Stop(worker);
    const size_t completed = CountCompleted(queue);
    std::printf("%.3f %zu %llu %zu\n", seconds, files.size(), static_cast<unsigned long long>(bytes), completed);
    return completed == files.size() ? 0 : 1;
}
