#include "platform/UserPaths.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST_F(UserPathsTest, MarkersLieInTheDataFolder)
{
    EXPECT_EQ(UserPaths::BuildTimeMarker(), home.Path() + "/Lodestar/SHOW_LODESTAR_BUILD_TIME");
    EXPECT_EQ(UserPaths::AllCustomersMarker(), home.Path() + "/Lodestar/BRAMBLE_ALL");
}

} // namespace
