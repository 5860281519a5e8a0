/*
 * Tests how a setup result code becomes an outcome and how reported progress fits the gauge. -1
 * keeps waiting and 0 succeeds. 1 to 3 have their own failure texts, and any other value fails
 * with the number quoted in the message, up to INT_MAX.
 */
#include "wizard/SetupOutcome.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Kind = SetupOutcome::Kind;

TEST(SetupOutcome, EveryAnswerCodeEndsTheWait)
{
    struct Case
    {
        int result;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {-1, Kind::Waiting, ""},
        {0, Kind::Succeeded, ""},
        {1, Kind::Failed, "Failed to create a volume."},
        {2, Kind::Failed, "Failed to add a user."},
        {3, Kind::Failed, "Failed to delete a volume."},
        {4, Kind::Failed, "The device ended the setup with an unknown result (4)."},
        {-2, Kind::Failed, "The device ended the setup with an unknown result (-2)."},
        {INT_MAX, Kind::Failed, "The device ended the setup with an unknown result (2147483647)."},
    };
    for (const Case& c : cases) {
        const SetupOutcome outcome = SetupOutcome::Of(c.result);
        EXPECT_EQ(outcome.kind, c.kind) << c.result;
        EXPECT_EQ(outcome.message, c.message) << c.result;
    }
}

TEST(SetupOutcome, PercentagesStayWithinTheGauge)
{
    // Values are clamped to 0..100, so 101 and 255 show as 100 and -5 shows as 0.
    const std::pair<int, int> cases[] = {{0, 0}, {42, 42}, {100, 100}, {101, 100}, {255, 100}, {-5, 0}};
    for (const auto& [reported, shown] : cases)
        EXPECT_EQ(SetupOutcome::ClampPercent(reported), shown) << reported;
}

} // namespace
