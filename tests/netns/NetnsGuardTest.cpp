// Runs in the machine's own namespace: the guard must refuse it before a
// network test could send anything.
#include "tests/netns/NetnsGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// One environment to try; reason is a piece of text that must appear in the guard's refusal.
struct GuardCase {
    const char* name;
    const char* netnsFlag;  // null: unset
    const char* netnsName;  // null: unset
    const char* reason;
};

// Found by argument-dependent lookup, so test output shows a case by its name.
void PrintTo(const GuardCase& guardCase, std::ostream* out)
{
    *out << guardCase.name;
}

class NetnsGuardTest : public testing::TestWithParam<GuardCase> {
protected:
    // Null unsets the variable, so a case can test an absent setting as well as a wrong one; the
    // change lasts for the rest of the process.
    static void Put(const char* key, const char* value)
    {
        if (value == nullptr) {
            unsetenv(key);
        } else {
            setenv(key, value, 1);
        }
    }
};

TEST_P(NetnsGuardTest, RefusesOutsideTheHarnessNamespace)
{
    Put("LODESTAR_NETNS", GetParam().netnsFlag);
    Put("LODESTAR_NETNS_NAME", GetParam().netnsName);
    std::string why;

    EXPECT_FALSE(NetnsGuard::IsInsideHarness(why));
    // Each case fails at a different check: "UnknownNamespace" passes the flag and the name, then
    // fails at the stat of /run/netns/<name>, whose path appears in the reason.
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

// The last lambda names each instance after its case, e.g.
// Environments/NetnsGuardTest.RefusesOutsideTheHarnessNamespace/NoFlag.
INSTANTIATE_TEST_SUITE_P(
    Environments, NetnsGuardTest,
    testing::Values(GuardCase{"NoFlag", nullptr, nullptr, "LODESTAR_NETNS is not 1"},
                    GuardCase{"FlagNotOne", "yes", "x", "LODESTAR_NETNS is not 1"},
                    GuardCase{"NoNamespaceName", "1", nullptr, "LODESTAR_NETNS_NAME is not set"},
                    GuardCase{"UnknownNamespace", "1", "lodestar-no-such-namespace", "/run/netns/"}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

}  // namespace
