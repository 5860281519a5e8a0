// Reads arbitrary text as the task file (and the kept file, in its format),
// which anyone may edit: the reader must take it without a crash, believe
// no count past what is there, and keep every drop and every drop's
// progress it reads the same through a save and a read again.
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/IniGroups.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Same(const AddFileItem& a, const AddFileItem& b)
{
    return a.paths == b.paths && a.share == b.share && a.dirChosen == b.dirChosen &&
           a.login.account == b.login.account && a.login.password == b.login.password && a.login.ip == b.login.ip &&
           a.login.mac == b.login.mac && a.login.port == b.login.port && a.shareList == b.shareList &&
           a.routedUpTo == b.routedUpTo && a.routedUpToBytes == b.routedUpToBytes;
}

// The job reader takes a path: the text goes into a file in memory.
int MemoryFile()
{
    static const int fd = memfd_create("FerryTask.conf", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const IniGroups file = IniGroups::Parse(text);

    const int fd = MemoryFile();
    Check(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(size));
    const std::vector<FerryTask> jobs = FerryTaskFile::Load("/proc/self/fd/" + std::to_string(fd));
    Check(jobs.size() <= file.GroupCount());
    for (const FerryTask& job : jobs)
        Check(job.status == FerryTask::Queued && job.sent == 0);

    const std::vector<AddFileItem> drops = FerryPendingDrops::Read(file);
    Check(drops.size() <= file.GroupCount());
    const std::vector<AddFileItem> again = FerryPendingDrops::Read(IniGroups::Parse(FerryPendingDrops::Format(drops)));
    Check(again.size() == drops.size());
    for (size_t i = 0; i < drops.size(); ++i)
        Check(Same(drops[i], again[i]));

    // The kept file's word on how far its drops came: never past a drop's
    // names, and the same through a save and a read again.
    const std::vector<FerryPendingDrops::Progress> moved = FerryPendingDrops::ReadProgress(file);
    for (const FerryPendingDrops::Progress& progress : moved)
        Check(progress.routedPaths <= progress.drop.paths.size());
    const std::vector<FerryPendingDrops::Progress> movedAgain =
        FerryPendingDrops::ReadProgress(IniGroups::Parse(FerryPendingDrops::FormatProgress(moved)));
    Check(movedAgain.size() == moved.size());
    for (size_t i = 0; i < moved.size(); ++i)
        Check(Same(moved[i].drop, movedAgain[i].drop) && moved[i].routedPaths == movedAgain[i].routedPaths &&
              moved[i].routedUpTo == movedAgain[i].routedUpTo &&
              moved[i].routedUpToBytes == movedAgain[i].routedUpToBytes);
    return 0;
}
