#include "platform/NetworkDrives.h"

#include "platform/DriveTable.h"
#include "platform/UserPaths.h"

namespace {

NetworkDrives* installed = nullptr;

} // namespace

NetworkDrives& NetworkDrives::Current()
{
    if (installed)
        return *installed;
    static DriveTable table((UserPaths::EnsureDataDir(), UserPaths::DataDir() + "/NetDrives.conf"));
    return table;
}

void NetworkDrives::Use(NetworkDrives* drives)
{
    installed = drives;
}
