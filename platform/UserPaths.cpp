#include "platform/UserPaths.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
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

// The data folder's path as every start sees it, however HOME spells it (a
// link to the home folder, a trailing slash).
std::string RealDataDir()
{
    const wxString dir = DataDir();
    char* real = realpath(dir.fn_str(), nullptr);
    const std::string path = real ? std::string(real) : std::string(dir.fn_str());
    free(real);
    return path;
}

// One number for one data folder: FNV-1a of its real path.
uint64_t DataDirKey(const std::string& path)
{
    uint64_t key = 14695981039346656037ull;
    for (const unsigned char c : path) {
        key ^= c;
        key *= 1099511628211ull;
    }
    return key;
}

// /tmp/lodestar-<uid>, made for the user alone; empty when it exists but
// is not a real folder of this user closed to others.
wxString PrivateShortDir()
{
    const wxString own = wxString::Format("/tmp/lodestar-%lu", static_cast<unsigned long>(geteuid()));
    mkdir(own.fn_str(), 0700);
    return IsPrivateDir(own) ? own : wxString();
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

bool DataDirWritable()
{
    return access(DataDir().fn_str(), W_OK | X_OK) == 0;
}

wxString ConfigFile()
{
    return InDataDir("Lodestar.conf");
}

wxString NetDrivesFile()
{
    return InDataDir("NetDrives.conf");
}

wxString TaskFile()
{
    return InDataDir("FerryTask.conf");
}

wxString KeptTaskFile()
{
    return InDataDir("FerryTask.kept.conf");
}

wxString InstanceLockFile()
{
    return InDataDir("Lodestar.lock");
}

wxString InstanceSocket()
{
    const std::string dataDir = RealDataDir();
    const std::string inDataDir = dataDir + "/Lodestar.sock";
    if (inDataDir.size() < sizeof(sockaddr_un::sun_path))
        return wxString(inDataDir.c_str(), wxConvFile);
    const wxString dir = PrivateShortDir();
    if (dir.empty())
        return wxString();
    const auto key = static_cast<unsigned long long>(DataDirKey(dataDir));
    return dir + wxFILE_SEP_PATH + wxString::Format("%016llx.sock", key);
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
