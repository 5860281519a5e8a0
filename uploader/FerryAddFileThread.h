#pragma once

#include <wx/thread.h>

#include <atomic>

class AddFileList;
class FerryRouter;

// Routes the accepted drops one at a time, in drop order, so that listing
// folders and reading tags never hold up the GUI thread. Joinable: the owner
// calls RequestStop, then Delete (or Wait), then deletes it.
class FerryAddFileThread : public wxThread {
public:
    FerryAddFileThread(AddFileList& drops, FerryRouter& router);

    // The thread ends after the file it is routing; a waiting thread wakes.
    void RequestStop();

protected:
    ExitCode Entry() override;

private:
    bool Stopping();

    AddFileList& drops;
    FerryRouter& router;
    std::atomic<bool> stopping{false};
};
