#include "uploader/FerryAddFileThread.h"

#include "uploader/AddFileList.h"
#include "uploader/FerryRouter.h"

namespace {

// How long the thread sleeps on an empty list before it looks again whether
// it is asked to end; a new drop or a stop request wakes it earlier.
constexpr std::chrono::seconds IdlePoll{1};

} // namespace

FerryAddFileThread::FerryAddFileThread(AddFileList& dropList, FerryRouter& dropRouter)
    : wxThread(wxTHREAD_JOINABLE), drops(dropList), router(dropRouter)
{
}

void FerryAddFileThread::RequestStop()
{
    stopping = true;
    drops.Wake();
}

wxThread::ExitCode FerryAddFileThread::Entry()
{
    while (!Stopping()) {
        const std::optional<AddFileItem> drop = drops.CopyFirst(IdlePoll);
        if (!drop)
            continue;
        router.AddFiles(*drop, &stopping);
        drops.RemoveFirst();
    }
    return 0;
}

bool FerryAddFileThread::Stopping()
{
    return stopping || TestDestroy();
}
