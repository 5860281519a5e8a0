#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class AddFileList;
class FerryJobQueue;
class FerryKeptFile;

// Keeps the task file current while the program runs: whenever the set of
// unfinished jobs changes, the whole file is written again (atomically) on a
// thread of its own, at most once per delay however many changes come, so a
// crash or a kill loses no queued job and a large drop costs few writes.
// A write succeeds when the queue is on disk in the task file or in the
// kept file beside it. While the last write reached neither (a full disk),
// the uploads go on and the write is tried again every retry interval,
// with or without a change, so the queue is on disk soon after room is
// made.
class FerryTaskSaver {
public:
    // Between a write that reached neither file and the next try.
    static constexpr std::chrono::milliseconds RetryInterval{3000};

    // Told on the saver's thread when a write reaches neither file, once
    // until a write succeeds again: the folder of the task file and the
    // system's error number.
    using FailureListener = std::function<void(const wxString& folder, int error)>;

    FerryTaskSaver(FerryJobQueue& queue, const wxString& path, std::chrono::milliseconds delay,
                   std::chrono::milliseconds retry = RetryInterval);
    // Stops as Stop does.
    ~FerryTaskSaver();
    FerryTaskSaver(const FerryTaskSaver&) = delete;
    FerryTaskSaver& operator=(const FerryTaskSaver&) = delete;

    // The drops not yet routed are kept with the jobs, and a drop that is
    // added or finished changes the file too. Call before Start.
    void KeepDrops(AddFileList& drops);
    // The kept file beside the task file, which each write keeps in step
    // with it (see FerryKeptFile). Call before Start.
    void KeepBeside(std::unique_ptr<FerryKeptFile> kept);
    // Call before Start.
    void SetFailureListener(FailureListener listener);
    // Starts listening to the queue. Call after the stored jobs are loaded.
    // A write by SaveNow that failed is tried again at once.
    void Start();
    // Writes the queue on the calling thread, while the saver's own thread
    // does not run (before Start, after Stop). True when the write
    // succeeded.
    bool SaveNow();
    // Writes a change still waiting, then ends the thread.
    void Stop();
    // Waits until no change is waiting to be written.
    void WaitUntilSaved();

    uint64_t WriteCount() const;
    // The last write reached neither file.
    bool LastWriteFailed() const;

private:
    // Shared with the queue's listener, which another thread may still be
    // calling while this object goes away.
    struct State;

    // How one write went.
    struct Written {
        bool taskFile = false;
        // In the task file or the kept file.
        bool onDisk = false;
        // Why not, where it is on disk in neither.
        int error = 0;
    };

    void Run();
    // Waits for the next write: a change, or the retry interval after a
    // write that failed. False once stopping with nothing to write.
    bool WaitForWrite(std::unique_lock<std::mutex>& held);
    // Counts a write; true when its failure is to be told.
    bool Count(const Written& written);
    Written Save();
    wxString Folder() const;

    FerryJobQueue& queue;
    AddFileList* drops = nullptr;
    const wxString path;
    const std::chrono::milliseconds delay;
    const std::chrono::milliseconds retry;
    FailureListener failureListener;
    std::shared_ptr<State> state;
    std::thread thread;
};
