/*
 * Entry copies the first waiting drop and gives it to the router with a stop test, then removes it
 * only when routing finished. RequestStop sets the flag and wakes the list's wait. Stop joins the
 * thread once it has entered.
 */
#include "uploader/FerryAddFileThread.h"

#include "uploader/AddFileList.h"
#include "uploader/FerryRouter.h"

FerryAddFileThread::FerryAddFileThread(AddFileList& dropList, FerryRouter& dropRouter, std::chrono::milliseconds poll)
    : wxThread(wxTHREAD_JOINABLE), drops(dropList), router(dropRouter), idlePoll(poll)
{
}

void FerryAddFileThread::RequestStop()
{
    stopping = true;
    drops.Wake();
}

void FerryAddFileThread::Stop()
{
    RequestStop();
    // After Entry has returned, IsAlive is false, but the ended thread still needs its Wait.
    if (IsAlive() || entered)
        Wait();
}

wxThread::ExitCode FerryAddFileThread::Entry()
{
    entered = true;
    while (!Stopping()) {
        // With no drop within idlePoll this returns nothing, so Stopping is checked again at least
        // once per poll.
        const std::optional<AddFileItem> drop = drops.CopyFirst(idlePoll);
        if (!drop)
            continue;
        // A drop cut short stays first in the list, its progress kept there.
        if (router.AddFiles(*drop, [this] { return Stopping(); }))
            drops.RemoveFirst();
    }
    return 0;
}

bool FerryAddFileThread::Stopping()
{
    return stopping || TestDestroy();
}
