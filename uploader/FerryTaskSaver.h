#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

class AddFileList;
class FerryJobQueue;
class FerryKeptFile;

// Keeps the task file current while the program runs: whenever the set of
// unfinished jobs changes, the whole file is written again (atomically) on a
// thread of its own, at most once per delay however many changes come, so a
// crash or a kill loses no queued job and a large drop costs few writes.
class FerryTaskSaver {
public:
    FerryTaskSaver(FerryJobQueue& queue, const wxString& path, std::chrono::milliseconds delay);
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
    // Starts listening to the queue. Call after the stored jobs are loaded.
    void Start();
    // Writes the queue on the calling thread, while the saver's own thread
    // does not run (before Start, after Stop). True when the task file was
    // written.
    bool SaveNow();
    // Writes a change still waiting, then ends the thread.
    void Stop();
    // Waits until no change is waiting to be written.
    void WaitUntilSaved();

    uint64_t WriteCount() const;
    bool LastWriteFailed() const;

private:
    // Shared with the queue's listener, which another thread may still be
    // calling while this object goes away.
    struct State;

    void Run();
    bool Save();

    FerryJobQueue& queue;
    AddFileList* drops = nullptr;
    const wxString path;
    const std::chrono::milliseconds delay;
    std::shared_ptr<State> state;
    std::thread thread;
};
