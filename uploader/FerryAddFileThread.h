#pragma once

#include <wx/thread.h>

#include <atomic>
#include <chrono>

class AddFileList;
class FerryRouter;

// Routes the accepted drops one at a time, in drop order, so that listing
// folders and reading tags never hold up the GUI thread. Joinable: once it
// runs, the owner ends it with Stop and then deletes it.
class FerryAddFileThread : public wxThread {
public:
    // With no drop waiting, the thread looks whether it is asked to end
    // once per poll; a new drop or RequestStop wakes it at once.
    FerryAddFileThread(AddFileList& drops, FerryRouter& router,
                       std::chrono::milliseconds idlePoll = std::chrono::seconds(1));

    // The thread ends after the file it is routing (or amid the listing of
    // a folder); a waiting thread wakes. What is left of the drop stays in
    // the list.
    void RequestStop();
    // RequestStop, then waits for the thread and reaps it, also when it has
    // ended already (the toolkit's Delete leaves an ended thread unjoined,
    // and the object must not go while the thread still leaves). A thread
    // that never ran is left alone.
    void Stop();

protected:
    ExitCode Entry() override;

private:
    bool Stopping();

    AddFileList& drops;
    FerryRouter& router;
    const std::chrono::milliseconds idlePoll;
    std::atomic<bool> stopping{false};
    std::atomic<bool> entered{false};
};
