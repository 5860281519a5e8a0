#include "uploader/FerryTaskSaver.h"

#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"

#include <wx/log.h>

#include <condition_variable>
#include <mutex>

struct FerryTaskSaver::State {
    void Changed(bool now)
    {
        {
            std::lock_guard<std::mutex> held(lock);
            dirty = true;
            urgent = urgent || now;
        }
        signal.notify_all();
    }

    std::mutex lock;
    std::condition_variable signal;
    bool dirty = false;
    // The worker waits for this write: no delay.
    bool urgent = false;
    bool writing = false;
    bool stopping = false;
    bool running = false;
    uint64_t writes = 0;
    bool lastFailed = false;
    // Read and changed only while the queue's task file is held.
    std::unique_ptr<FerryKeptFile> kept;
};

FerryTaskSaver::FerryTaskSaver(FerryJobQueue& jobQueue, const wxString& file, std::chrono::milliseconds wait)
    : queue(jobQueue), path(file), delay(wait), state(std::make_shared<State>())
{
}

FerryTaskSaver::~FerryTaskSaver()
{
    Stop();
}

void FerryTaskSaver::KeepDrops(AddFileList& pending)
{
    drops = &pending;
}

void FerryTaskSaver::KeepBeside(std::unique_ptr<FerryKeptFile> kept)
{
    std::unique_lock<std::mutex> file = queue.HoldTaskFile();
    state->kept = std::move(kept);
}

// A name appended goes to both files: the job is on disk in one of them.
void FerryTaskSaver::Start()
{
    if (thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> held(state->lock);
        state->stopping = false;
        state->running = true;
    }
    queue.SetUnfinishedListener([shared = state] { shared->Changed(false); });
    queue.SetTaskFileKeeper([shared = state] { shared->Changed(true); },
                            [shared = state, file = path](const wxString& upload, const wxString& storedAs) {
                                const bool inTaskFile = FerryTaskFile::AppendStoredAs(file, upload, storedAs);
                                const bool inKeptFile =
                                    shared->kept && shared->kept->AppendStoredAs(upload, storedAs, inTaskFile);
                                return inTaskFile || inKeptFile;
                            });
    if (drops)
        drops->SetChangeListener([shared = state] { shared->Changed(false); });
    thread = std::thread([this] { Run(); });
}

void FerryTaskSaver::Stop()
{
    if (!thread.joinable())
        return;
    queue.SetUnfinishedListener(nullptr);
    queue.SetTaskFileKeeper(nullptr, nullptr);
    if (drops)
        drops->SetChangeListener(nullptr);
    {
        std::lock_guard<std::mutex> held(state->lock);
        state->stopping = true;
    }
    state->signal.notify_all();
    thread.join();
}

void FerryTaskSaver::WaitUntilSaved()
{
    std::unique_lock<std::mutex> held(state->lock);
    state->signal.wait(held, [this] { return (!state->dirty && !state->writing) || !state->running; });
}

uint64_t FerryTaskSaver::WriteCount() const
{
    std::lock_guard<std::mutex> held(state->lock);
    return state->writes;
}

bool FerryTaskSaver::LastWriteFailed() const
{
    std::lock_guard<std::mutex> held(state->lock);
    return state->lastFailed;
}

// The jobs are copied and written without the lock, so that the queue can
// report more changes meanwhile; they mark the file dirty again.
void FerryTaskSaver::Run()
{
    std::unique_lock<std::mutex> held(state->lock);
    while (true) {
        state->signal.wait(held, [this] { return state->dirty || state->stopping; });
        if (!state->dirty)
            break;
        // Changes that come during the delay go into the same write.
        state->signal.wait_for(held, delay, [this] { return state->stopping || state->urgent; });
        state->dirty = false;
        state->urgent = false;
        state->writing = true;
        held.unlock();
        const bool written = Save();
        if (!written)
            wxLogError("Can't write the task file %s", path);
        held.lock();
        state->writing = false;
        ++state->writes;
        state->lastFailed = !written;
        state->signal.notify_all();
    }
    state->running = false;
    state->signal.notify_all();
}

bool FerryTaskSaver::SaveNow()
{
    return Save();
}

// Jobs and drops are copied as one step with routing, so that a file being
// routed counts either as a job or as a drop's rest, never both or neither.
bool FerryTaskSaver::Save()
{
    std::unique_lock<std::mutex> file = queue.HoldTaskFile();
    std::unique_lock<std::mutex> routing;
    if (drops)
        routing = drops->HoldRouting();
    uint64_t generation = 0;
    std::vector<FerryDeletion> deletions;
    const std::vector<FerryTaskFile::StoredJob> jobs = queue.StoredJobs(generation, &deletions);
    const std::vector<AddFileItem> pending = drops ? drops->Pending() : std::vector<AddFileItem>();
    if (routing)
        routing.unlock();
    const bool written = FerryPendingDrops::Save(path, jobs, pending, deletions);
    // A worker that waits for this write goes on once it is marked: by then
    // a job that the task file could not take is on disk in the kept file.
    if (state->kept)
        state->kept->Settle(written, jobs, pending, deletions);
    queue.MarkStored(generation, written);
    return written;
}
