#include "uploader/FerryTaskSaver.h"

#include "uploader/FerryJobQueue.h"
#include "uploader/FerryTaskFile.h"

#include <wx/log.h>

FerryTaskSaver::FerryTaskSaver(FerryJobQueue& jobQueue, const wxString& file, std::chrono::milliseconds wait)
    : queue(jobQueue), path(file), delay(wait)
{
}

FerryTaskSaver::~FerryTaskSaver()
{
    Stop();
}

void FerryTaskSaver::Start()
{
    if (thread.joinable())
        return;
    queue.SetUnfinishedListener([this] { Changed(); });
    thread = std::thread([this] { Run(); });
}

void FerryTaskSaver::Stop()
{
    if (!thread.joinable())
        return;
    queue.SetUnfinishedListener(nullptr);
    {
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
    }
    signal.notify_all();
    thread.join();
}

void FerryTaskSaver::WaitUntilSaved()
{
    std::unique_lock<std::mutex> held(lock);
    signal.wait(held, [this] { return (!dirty && !writing) || !thread.joinable(); });
}

uint64_t FerryTaskSaver::WriteCount() const
{
    std::lock_guard<std::mutex> held(lock);
    return writes;
}

bool FerryTaskSaver::LastWriteFailed() const
{
    std::lock_guard<std::mutex> held(lock);
    return lastFailed;
}

void FerryTaskSaver::Changed()
{
    {
        std::lock_guard<std::mutex> held(lock);
        dirty = true;
    }
    signal.notify_all();
}

void FerryTaskSaver::Run()
{
    std::unique_lock<std::mutex> held(lock);
    while (true) {
        signal.wait(held, [this] { return dirty || stopping; });
        if (!dirty)
            break;
        // Changes that come during the delay go into the same write.
        signal.wait_for(held, delay, [this] { return stopping; });
        WriteNow(held);
    }
}

// The jobs are copied and written without this lock, so that the queue can
// report more changes meanwhile; they mark the file dirty again.
void FerryTaskSaver::WriteNow(std::unique_lock<std::mutex>& held)
{
    dirty = false;
    writing = true;
    held.unlock();
    const bool written = FerryTaskFile::Save(path, queue.UnfinishedJobs());
    if (!written)
        wxLogError("Can't write the task file %s", path);
    held.lock();
    writing = false;
    ++writes;
    lastFailed = !written;
    signal.notify_all();
}
