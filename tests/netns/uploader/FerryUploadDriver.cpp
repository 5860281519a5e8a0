// Runs the uploader as the program does, without its windows: loads the task
// file, keeps it current while the worker uploads, and on the way out stops
// the worker, then the saver, and writes the file a last time. The crash
// test kills it at random moments; SIGTERM ends it the regular way.
//
//     ferry_upload_driver TASKFILE      exit 0 when every job completed
#include "tests/netns/NetnsGuard.h"
#include "uploader/FerryFTPThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/MyFTP.h"

#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

std::atomic<bool> terminated{false};

void OnTerminate(int)
{
    terminated = true;
}

bool Settled(const FerryJobQueue& queue)
{
    for (size_t row = 0; row < queue.Count(); ++row) {
        const int status = queue.GetJob(row)->status;
        if (status == FerryTask::Queued || status == FerryTask::Requeued || status == FerryTask::Uploading)
            return false;
    }
    return true;
}

bool AllCompleted(const FerryJobQueue& queue)
{
    for (size_t row = 0; row < queue.Count(); ++row)
        if (queue.GetJob(row)->status != FerryTask::Completed)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!NetnsGuard::IsInsideHarness(why)) {
        std::fprintf(stderr, "ferry_upload_driver: refusing to run outside the test network: %s\n", why.c_str());
        return 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferry_upload_driver TASKFILE\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    std::signal(SIGTERM, OnTerminate);
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 2;
    const wxString path = wxString::FromUTF8(argv[1]);
    FerryJobQueue queue;
    queue.LoadTasks(path);
    FerryTaskSaver saver(queue, path, std::chrono::seconds(1));
    saver.Start();
    std::unique_ptr<MyFTP> ftp;
    FerryFTPThread* worker = FerryFTPThread::Start(queue, ftp);
    while (!terminated && !Settled(queue))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FerryFTPThread::Stop(worker);
    ftp.reset();
    saver.Stop();
    queue.SaveTasks(path);
    return AllCompleted(queue) ? 0 : 1;
}
