#include "platform/UserPaths.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const wxString& path)
{
    struct stat info {};
    return stat(path.fn_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class UserPathsTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(UserPathsTest, DataFolderIsCreatedForTheUserAloneUnderHome)
{
    EXPECT_EQ(UserPaths::DataDir(), home.Path() + "/Lodestar");
    const mode_t oldMask = umask(0);
    const bool created = UserPaths::EnsureDataDir();
    umask(oldMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(ModeOf(UserPaths::DataDir()), 0700u);
    EXPECT_TRUE(UserPaths::EnsureDataDir());
    EXPECT_EQ(UserPaths::ConfigFile(), home.Path() + "/Lodestar/Lodestar.conf");
}

// Two starts on one data folder must meet, whatever else their
// environments say: with a runtime folder, with another one, without any.
TEST_F(UserPathsTest, LockAndSocketBelongToTheDataFolderWhateverTheRuntimeFolder)
{
    ASSERT_TRUE(wxMkdir(home.Path() + "/run", 0700));
    for (const char* runtime : {"", "/run", "/elsewhere"}) {
        SCOPED_TRACE(runtime);
        if (*runtime)
            wxSetEnv("XDG_RUNTIME_DIR", home.Path() + runtime);
        else
            wxUnsetEnv("XDG_RUNTIME_DIR");
        EXPECT_EQ(UserPaths::InstanceLockFile(), home.Path() + "/Lodestar/Lodestar.lock");
        EXPECT_EQ(UserPaths::InstanceSocket(), home.Path() + "/Lodestar/Lodestar.sock");
    }
}

// A socket's address holds at most 107 bytes of path: a deeper data folder
// has its socket in the user's private folder under /tmp, under a name that
// is the same for every spelling of the folder and differs from another
// folder's.
TEST_F(UserPathsTest, ASocketTooDeepForAnAddressLiesInThePrivateFolderUnderTheDataFoldersName)
{
    const wxString deep = home.Path() + "/" + wxString('d', 60) + "/" + wxString('e', 60);
    const wxString other = home.Path() + "/" + wxString('d', 60) + "/" + wxString('f', 60);
    const wxString link = home.Path() + "/link";
    ASSERT_TRUE(wxFileName::Mkdir(deep + "/Lodestar", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(other + "/Lodestar", 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(symlink(deep.fn_str(), link.fn_str()), 0);
    const wxString privateDir = wxString::Format("/tmp/lodestar-%lu", static_cast<unsigned long>(geteuid()));

    const auto socketFor = [](const wxString& homeDir) {
        wxSetEnv("HOME", homeDir);
        return UserPaths::InstanceSocket();
    };
    const wxString socket = socketFor(deep);
    EXPECT_TRUE(socket.StartsWith(privateDir + "/")) << socket;
    EXPECT_TRUE(socket.EndsWith(".sock")) << socket;
    EXPECT_LT(strlen(socket.fn_str()), sizeof(sockaddr_un::sun_path));
    EXPECT_EQ(ModeOf(privateDir) & 077, 0u);
    EXPECT_EQ(socketFor(link), socket) << "the same folder through a link";
    EXPECT_NE(socketFor(other), socket);
}

TEST_F(UserPathsTest, MarkersLieInTheDataFolder)
{
    EXPECT_EQ(UserPaths::BuildTimeMarker(), home.Path() + "/Lodestar/SHOW_LODESTAR_BUILD_TIME");
    EXPECT_EQ(UserPaths::AllCustomersMarker(), home.Path() + "/Lodestar/BRAMBLE_ALL");
}

} // namespace
