#pragma once

// How the job queue tells a window that its rows changed. The call carries
// nothing: the window posts itself one wake-up and pulls the changes with
// FerryJobQueue::TakeChanges on its own thread. Until it has pulled, no
// further call comes, so a window is never sent one event per chunk.
class FerryJobObserver {
public:
    virtual ~FerryJobObserver() = default;

    // Any thread, under the queue's lock: only post the wake-up here, never
    // call back into the queue. After SetObserver(nullptr) no call comes.
    virtual void OnJobsChanged() = 0;
};
