#pragma once

#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class FerryJobQueue;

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

    // Starts listening to the queue. Call after the stored jobs are loaded.
    void Start();
    // Writes a change still waiting, then ends the thread.
    void Stop();
    // Waits until no change is waiting to be written.
    void WaitUntilSaved();

    uint64_t WriteCount() const;
    bool LastWriteFailed() const;

private:
    void Changed();
    void Run();
    void WriteNow(std::unique_lock<std::mutex>& held);

    FerryJobQueue& queue;
    const wxString path;
    const std::chrono::milliseconds delay;

    mutable std::mutex lock;
    std::condition_variable signal;
    bool dirty = false;
    bool writing = false;
    bool stopping = false;
    uint64_t writes = 0;
    bool lastFailed = false;
    std::thread thread;
};
