#include "platform/UserPaths.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

namespace UserPaths {

namespace {

wxString InDataDir(const wxString& name)
{
    return DataDir() + wxFILE_SEP_PATH + name;
}

// A real folder (not a link to one) of this user that no one else may read,
// write or enter.
bool IsPrivateDir(const wxString& dir)
{
    struct stat status {};
    return !dir.empty() && lstat(dir.fn_str(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

} // namespace

wxString DataDir()
{
    return wxGetHomeDir() + wxFILE_SEP_PATH + "Lodestar";
}

bool EnsureDataDir()
{
    const wxString dir = DataDir();
    if (wxDirExists(dir))
        return true;
    return mkdir(dir.fn_str(), 0700) == 0 || wxDirExists(dir);
}

wxString ConfigFile()
{
    return InDataDir("Lodestar.conf");
}

wxString InstanceLockName()
{
    return "Lodestar-" + wxGetUserId() + ".lock";
}

wxString InstanceLockDir()
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && !runtime.empty() && wxDirExists(runtime))
        return runtime;
    return wxGetHomeDir();
}

wxString PrivateRuntimeDir()
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && IsPrivateDir(runtime))
        return runtime;
    const wxString own = wxString::Format("/tmp/lodestar-%lu", static_cast<unsigned long>(geteuid()));
    mkdir(own.fn_str(), 0700);
    return IsPrivateDir(own) ? own : wxString();
}

wxString InstanceSocket()
{
    const wxString dir = PrivateRuntimeDir();
    return dir.empty() ? wxString() : dir + wxFILE_SEP_PATH + "Lodestar.sock";
}

wxString BuildTimeMarker()
{
    return InDataDir("SHOW_LODESTAR_BUILD_TIME");
}

wxString AllCustomersMarker()
{
    return InDataDir("BRAMBLE_ALL");
}

} // namespace UserPaths
