#include "uploader/FerryTaskSaver.h"

#include "platform/FileReadProblem.h"
#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <condition_variable>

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
    // A failure was told since the last write that succeeded.
    bool failureTold = false;
    // Read and changed only while the queue's task file is held.
    std::unique_ptr<FerryKeptFile> kept;
};

FerryTaskSaver::FerryTaskSaver(FerryJobQueue& jobQueue, const wxString& file, std::chrono::milliseconds wait,
                               std::chrono::milliseconds again)
    : queue(jobQueue), path(file), delay(wait), retry(again), state(std::make_shared<State>())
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

void FerryTaskSaver::SetFailureListener(FailureListener listener)
{
    failureListener = std::move(listener);
}

// A name appended goes to both files: the job is on disk in one of them.
// Where neither takes it, the whole queue, which holds the name, is written
// again, and tried again while that fails.
void FerryTaskSaver::Start()
{
    if (thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> held(state->lock);
        state->stopping = false;
        state->running = true;
        state->dirty = state->dirty || state->lastFailed;
    }
    queue.SetUnfinishedListener([shared = state] { shared->Changed(false); });
    queue.SetTaskFileKeeper([shared = state] { shared->Changed(true); },
                            [shared = state, file = path](const wxString& upload, const wxString& storedAs) {
                                const bool inTaskFile = FerryTaskFile::AppendStoredAs(file, upload, storedAs);
                                const bool inKeptFile =
                                    shared->kept && shared->kept->AppendStoredAs(upload, storedAs, inTaskFile);
                                if (!inTaskFile && !inKeptFile)
                                    shared->Changed(false);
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
// report more changes meanwhile; they mark the file dirty again. The
// listener is told without the lock too: it may take its time.
void FerryTaskSaver::Run()
{
    std::unique_lock<std::mutex> held(state->lock);
    while (WaitForWrite(held)) {
        state->writing = true;
        held.unlock();
        const Written written = Save();
        if (!written.taskFile)
            wxLogError("Can't write the task file %s: %s", path, ErrorText(written.error));
        held.lock();
        state->writing = false;
        const bool tell = Count(written) && failureListener;
        state->signal.notify_all();
        if (tell) {
            held.unlock();
            failureListener(Folder(), written.error);
            held.lock();
        }
    }
    state->running = false;
    state->signal.notify_all();
}

bool FerryTaskSaver::WaitForWrite(std::unique_lock<std::mutex>& held)
{
    const auto due = [this] { return state->dirty || state->stopping; };
    // No change needs to come: the disk may have room again.
    if (state->lastFailed && !due() && !state->signal.wait_for(held, retry, due)) {
        state->dirty = true;
        state->urgent = true;
    }
    state->signal.wait(held, due);
    if (!state->dirty)
        return false;
    // Changes that come during the delay go into the same write.
    state->signal.wait_for(held, delay, [this] { return state->stopping || state->urgent; });
    state->dirty = false;
    state->urgent = false;
    return true;
}

bool FerryTaskSaver::Count(const Written& written)
{
    ++state->writes;
    state->lastFailed = !written.onDisk;
    if (written.onDisk) {
        state->failureTold = false;
        return false;
    }
    const bool tell = !state->failureTold;
    state->failureTold = true;
    return tell;
}

bool FerryTaskSaver::SaveNow()
{
    const Written written = Save();
    std::lock_guard<std::mutex> held(state->lock);
    ++state->writes;
    state->lastFailed = !written.onDisk;
    state->failureTold = state->failureTold && !written.onDisk;
    return written.onDisk;
}

// Jobs and drops are copied as one step with routing, so that a file being
// routed counts either as a job or as a drop's rest, never both or neither.
FerryTaskSaver::Written FerryTaskSaver::Save()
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
    Written written;
    written.taskFile = FerryPendingDrops::Save(path, jobs, pending, deletions);
    written.onDisk = written.taskFile;
    written.error = written.taskFile ? 0 : errno;
    // A worker that waits for this write goes on once it is marked: by then
    // a job that the task file could not take is on disk in the kept file,
    // or neither file took it, which is told, and the write is tried again
    // while the upload goes on.
    if (state->kept) {
        written.onDisk = state->kept->Settle(written.taskFile, jobs, pending, deletions);
        if (!written.onDisk)
            written.error = errno;
    }
    queue.MarkStored(generation, written.taskFile);
    return written;
}

wxString FerryTaskSaver::Folder() const
{
    return wxFileName(path).GetPath();
}
