#pragma once

#include "uploader/FerryJobObserver.h"
#include "uploader/FerryJobQueue.h"
#include "tests/uploader/PrintWxString.h"

#include <atomic>
#include <string>
#include <vector>

// Counts the window's wake-ups.
class CountingObserver : public FerryJobObserver {
public:
    void OnJobsChanged() override { ++calls; }
    std::atomic<int> calls{0};
};

inline FerryTask MakeJob(const std::string& name, uint64_t size = 100, const wxString& mac = "00:11:22:33:44:55")
{
    FerryTask job;
    job.file.Assign("/data/" + name);
    job.account = "ferry";
    job.password = "secret";
    job.destination = "public/2012-05-31/" + name;
    job.ip = "10.0.0.2";
    job.mac = mac;
    job.port = 21;
    job.size = size;
    return job;
}

// A queue of jobs named by letters, and the worker's moves to bring each into
// a wanted status.
class JobQueueFixture {
protected:
    void AddJobs(const std::string& names, uint64_t size = 100)
    {
        for (char name : names)
            queue.AddJob(MakeJob(std::string(1, name), size));
    }

    // Takes the next job and finishes it: all bytes (Completed), none (Error).
    FerryJobQueue::Ticket Take()
    {
        const auto taken = queue.TakeNextJob();
        return taken ? taken->ticket : FerryJobQueue::Ticket{};
    }
    void Complete()
    {
        const auto taken = queue.TakeNextJob();
        queue.AddSent(taken->ticket, taken->task.size);
        queue.FinishJob(taken->ticket, false, true);
    }
    void Fail() { queue.FailJob(Take()); }
    void PauseNext()
    {
        Take();
        queue.Pause({static_cast<int>(UploadingRow())});
    }

    size_t UploadingRow() const
    {
        for (size_t row = 0; row < queue.Count(); ++row) {
            if (queue.GetRow(row)->status == FerryTask::Uploading)
                return row;
        }
        return queue.Count();
    }

    // The list as names and status codes: "a1 b4 c5".
    std::string Listing() const
    {
        std::string text;
        for (size_t row = 0; row < queue.Count(); ++row) {
            const auto shown = queue.GetRow(row);
            if (!text.empty())
                text += ' ';
            text += shown->name.utf8_string() + std::to_string(shown->status);
        }
        return text;
    }

    FerryJobQueue queue;
};
