#include "platform/UserPaths.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

TEST_F(UserPathsTest, InstanceLockIsNotTheDataFolder)
{
    ASSERT_TRUE(UserPaths::EnsureDataDir());
    const wxString lock = UserPaths::InstanceLockDir() + "/" + UserPaths::InstanceLockName();
    EXPECT_NE(lock, UserPaths::DataDir());
    EXPECT_NE(UserPaths::InstanceLockName(), "Lodestar");
    EXPECT_TRUE(UserPaths::InstanceLockName().StartsWith("Lodestar-"));
    EXPECT_EQ(UserPaths::InstanceLockDir(), home.Path());
}

TEST_F(UserPathsTest, InstanceLockPrefersTheRuntimeFolder)
{
    wxSetEnv("XDG_RUNTIME_DIR", home.Path() + "/run");
    EXPECT_EQ(UserPaths::InstanceLockDir(), home.Path()) << "a missing runtime folder is not used";
    ASSERT_TRUE(wxMkdir(home.Path() + "/run", 0700));
    EXPECT_EQ(UserPaths::InstanceLockDir(), home.Path() + "/run");
}

// The hand-over socket lies where only the user can reach it: a runtime
// folder that others may enter, or one that is a link, is passed over for
// the user's own folder under /tmp.
TEST_F(UserPathsTest, InstanceSocketLiesInAFolderOnlyTheUserCanEnter)
{
    const wxString fallback = wxString::Format("/tmp/lodestar-%lu", static_cast<unsigned long>(geteuid()));
    const bool fallbackThere = wxDirExists(fallback);
    const wxString run = home.Path() + "/run";
    const wxString link = home.Path() + "/link";
    ASSERT_TRUE(wxMkdir(run, 0700));
    ASSERT_EQ(symlink(run.fn_str(), link.fn_str()), 0);
    struct Case {
        const char* what;
        wxString runtime;
        mode_t mode;
        wxString expected;
    };
    const Case cases[] = {
        {"private runtime folder", run, 0700, run},
        {"runtime folder others may enter", run, 0711, fallback},
        {"runtime folder others may read", run, 0740, fallback},
        {"link to a private folder", link, 0700, fallback},
        {"missing runtime folder", home.Path() + "/none", 0700, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(run.fn_str(), c.mode), 0);
        wxSetEnv("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(UserPaths::PrivateRuntimeDir(), c.expected);
        EXPECT_EQ(UserPaths::InstanceSocket(), c.expected + "/Lodestar.sock");
    }
    EXPECT_EQ(ModeOf(fallback) & 077, 0u);
    if (!fallbackThere)
        rmdir(fallback.fn_str());
}

TEST_F(UserPathsTest, MarkersLieInTheDataFolder)
{
    EXPECT_EQ(UserPaths::BuildTimeMarker(), home.Path() + "/Lodestar/SHOW_LODESTAR_BUILD_TIME");
    EXPECT_EQ(UserPaths::AllCustomersMarker(), home.Path() + "/Lodestar/BRAMBLE_ALL");
}

} // namespace
