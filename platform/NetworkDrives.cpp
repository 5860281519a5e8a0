/*
 * Picks the drive service in use; the optional calls do nothing by default.
 */
#include "platform/NetworkDrives.h"

#include "platform/GvfsDrives.h"
#include "platform/UserPaths.h"

namespace {

NetworkDrives* installed = nullptr;

} // namespace

NetworkDrives& NetworkDrives::Current()
{
    if (installed)
        return *installed;
    // The comma operator creates the data folder first and then passes only the drive file's path;
    // this is built once, at the first call made with no service installed.
    static GvfsDrives drives((UserPaths::EnsureDataDir(), UserPaths::NetDrivesFile()));
    return drives;
}

wxString NetworkDrives::LocationOf(const wxString&)
{
    return {};
}

void NetworkDrives::RestoreAtLogin(const wxString&, const wxString&)
{
}

void NetworkDrives::WaitForRestore()
{
}

void NetworkDrives::StopRestore()
{
}

void NetworkDrives::Use(NetworkDrives* drives)
{
    installed = drives;
}
