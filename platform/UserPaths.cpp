#include "platform/UserPaths.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

namespace UserPaths {

namespace {

wxString InDataDir(const wxString& name)
{
    return DataDir() + wxFILE_SEP_PATH + name;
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

wxString BuildTimeMarker()
{
    return InDataDir("SHOW_LODESTAR_BUILD_TIME");
}

wxString AllCustomersMarker()
{
    return InDataDir("BRAMBLE_ALL");
}

} // namespace UserPaths
