#include "platform/UserPaths.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/snglinst.h>

namespace {

// The guard's lock file and the data folder used to share the name
// ~/Lodestar; each must now be able to exist beside the other.
TEST(SingleInstanceLock, LivesBesideTheDataFolder)
{
    TempHome home;
    ASSERT_TRUE(UserPaths::EnsureDataDir());
    {
        wxSingleInstanceChecker checker;
        ASSERT_TRUE(checker.Create(UserPaths::InstanceLockName(), UserPaths::InstanceLockDir()));
        EXPECT_FALSE(checker.IsAnotherRunning());
        EXPECT_TRUE(wxFileExists(UserPaths::InstanceLockDir() + "/" + UserPaths::InstanceLockName()));
        EXPECT_TRUE(wxDirExists(UserPaths::DataDir()));
    }
    EXPECT_TRUE(wxDirExists(UserPaths::DataDir()));
}

} // namespace
