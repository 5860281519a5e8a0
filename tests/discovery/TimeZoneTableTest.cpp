/*
 * Tests the time zone table and its helpers. The checks cover exact values on chosen rows, the end
 * row after the 92 zone rows, the sort order and naming of those rows, the entry text, the row
 * lookup for an offset, and the UTC offset read from the process time zone. The LocalZone fixture
 * sets TZ for each case and puts the earlier value back in TearDown.
 */
#include "discovery/TimeZoneTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Counts the zone rows only. The table itself has one more row, the end row.
constexpr int ZoneRows = 92;
constexpr int LastZoneRow = ZoneRows - 1;

wxTimeSpan Offset(int hours, int minutes)
{
    return wxTimeSpan(hours, minutes);
}

struct ZoneRow
{
    int row;
    long offsetMinutes;
    const char* offsetText;
    const char* displayName;
    const char* zoneName;
};

// The rows are picked for offsets with half and quarter hours, for the same offset on two rows (7
// and 9), and for rows with and without a zone name.
const ZoneRow ExactRows[] = {
    {0, -720, "-1200", "Eniwetok,Kwajalein", ""},
    {7, -420, "-0700", "Arizona", ""},
    {9, -420, "-0700", "Arizona", ""},
    {12, -360, "-0600", "Mexico City,Mounterry,Guadalajara", "Mexico/General"},
    {17, -270, "-0430", "Caracas", ""},
    {23, -210, "-0330", "Newfoundland", "Canada/Newfoundland"},
    {31, 0, "+0000", "Casablanca", ""},
    {53, 180, "+0300", "Tehran", "Iran"},
    {62, 330, "+0530", "Chennai,Kolkata,Mumbai,New Delhi", ""},
    {64, 345, "+0545", "Kathmandu", ""},
    {68, 420, "+0700", "Krasnoyarsk", "Aska/Krasnoyask"},
    {91, 780, "+1300", "Nuku'alofa", ""},
};

TEST(TimeZoneTable, HoldsTheExactRows)
{
    for (const ZoneRow& expected : ExactRows) {
        SCOPED_TRACE(expected.row);
        const TimeZoneInfo& zone = TimeZoneTable[expected.row];
        EXPECT_EQ(zone.offset.GetMinutes(), expected.offsetMinutes);
        EXPECT_STREQ(zone.offsetText, expected.offsetText);
        EXPECT_STREQ(zone.displayName, expected.displayName);
        EXPECT_STREQ(zone.zoneName, expected.zoneName);
    }
}

// The end row's offset of 99 hours is larger than that of any zone row, the last of which is
// +13:00.
TEST(TimeZoneTable, EndsWithAnEmptyRowAtNinetyNineHours)
{
    ASSERT_EQ(TimeZoneTable.size(), 93u);
    const TimeZoneInfo& end = TimeZoneTable.back();
    EXPECT_EQ(end.offset, wxTimeSpan::Hours(99));
    EXPECT_STREQ(end.displayName, "");
    EXPECT_STREQ(end.zoneName, "");
    EXPECT_STREQ(end.offsetText, "");
}

TEST(TimeZoneTable, ZoneRowsAreSortedAndNamed)
{
    int emptyZoneNames = 0;
    for (int row = 0; row < ZoneRows; ++row) {
        SCOPED_TRACE(row);
        const TimeZoneInfo& zone = TimeZoneTable[row];
        EXPECT_STRNE(zone.displayName, "");
        EXPECT_EQ(std::string(zone.offsetText).size(), 5u);
        if (row > 0) {
            // Uses greater-or-equal because equal offsets on neighbouring rows are allowed.
            EXPECT_GE(zone.offset.GetValue(), TimeZoneTable[row - 1].offset.GetValue());
        }
        if (zone.zoneName[0] == '\0')
            ++emptyZoneNames;
    }
    // Exactly 45 of the 92 zone rows carry no zone name.
    EXPECT_EQ(emptyZoneNames, 45);
}

TEST(TimeZoneEntryText, ShowsSignedOffsetAndName)
{
    const struct
    {
        int row;
        const char* text;
    } cases[] = {
        {0, "(GMT-12:00) Eniwetok,Kwajalein"},
        {17, "(GMT-04:30) Caracas"},
        {23, "(GMT-03:30) Newfoundland"},
        {31, "(GMT+00:00) Casablanca"},
        {64, "(GMT+05:45) Kathmandu"},
        {91, "(GMT+13:00) Nuku'alofa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeZoneEntryText(TimeZoneTable[c.row]), c.text) << "row " << c.row;
}

TEST(TimeZoneEntryTexts, ListsEveryZoneRowButNotTheEndRow)
{
    const wxArrayString entries = TimeZoneEntryTexts();
    ASSERT_EQ(entries.size(), static_cast<size_t>(ZoneRows));
    EXPECT_EQ(entries[7], "(GMT-07:00) Arizona");
    EXPECT_EQ(entries[9], "(GMT-07:00) Arizona");
    EXPECT_EQ(entries[LastZoneRow], "(GMT+13:00) Nuku'alofa");
}

// Offsets below row 0, such as -13:00, map to row 0. An offset between two rows, such as -11:30,
// maps to the row before. Offsets past +13:00 stop at the last zone row and never reach the end
// row.
TEST(FindTimeZoneRow, TakesTheFirstEqualOrTheRowBeforeTheNextLarger)
{
    const struct
    {
        wxTimeSpan offset;
        int row;
    } cases[] = {
        {Offset(-13, 0), 0},
        {Offset(-12, 0), 0},
        {Offset(-11, -30), 0},
        {Offset(-5, 0), 14},
        {Offset(-3, -30), 23},
        {Offset(0, 0), 31},
        {Offset(0, 30), 33},
        {Offset(1, 0), 34},
        {Offset(2, 0), 39},
        {Offset(3, 30), 53},
        {Offset(5, 30), 62},
        {Offset(5, 45), 64},
        {Offset(13, 0), LastZoneRow},
        {Offset(14, 0), LastZoneRow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindTimeZoneRow(c.offset), c.row) << c.offset.Format("%H:%M");
}

// Sets the process's time zone for one test and puts the old one back.
class LocalZone : public ::testing::Test
{
protected:
    // Restores TZ as it was, or removes it if it was unset. Without this, later tests would run in
    // the last zone a case used.
    void TearDown() override
    {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library read TZ again, so local time conversions see the restored
        // zone.
        tzset();
    }

    void Use(const char* posixZone)
    {
        setenv("TZ", posixZone, 1);
        tzset();
    }

private:
    // Member initializers run when the fixture is built, before the test body, so they capture TZ
    // before any call to Use.
    const bool hadZone = std::getenv("TZ") != nullptr;
    const std::string oldZone = hadZone ? std::getenv("TZ") : "";
};

TEST_F(LocalZone, OffsetFollowsTheZoneAndDaylightSaving)
{
    const std::time_t winter = 1768478400; // 2026-01-15 12:00 UTC
    const std::time_t summer = 1782907200; // 2026-07-01 12:00 UTC
    // POSIX TZ strings give the offset west of UTC. "IST-5:30" is therefore +330 minutes, and
    // "<-0330>3:30" is -210. The CET rule adds an hour in summer, 60 becoming 120.
    const struct
    {
        const char* zone;
        std::time_t moment;
        long minutes;
    } cases[] = {
        {"UTC0", summer, 0},
        {"IST-5:30", winter, 330},
        {"<-0330>3:30", winter, -210},
        {"CET-1CEST,M3.5.0,M10.5.0/3", winter, 60},
        {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 120},
        {"EST5EDT,M3.2.0,M11.1.0", summer, -240},
    };
    for (const auto& c : cases) {
        Use(c.zone);
        EXPECT_EQ(UtcOffsetAt(c.moment).GetMinutes(), c.minutes) << c.zone;
    }
}

TEST_F(LocalZone, LocalRowIsTheRowOfThePresentOffset)
{
    Use("IST-5:30");
    EXPECT_EQ(FindLocalTimeZoneRow(), 62);
    // +14:00 lies past the last zone row's +13:00, so the lookup stops at that row.
    Use("<+14>-14");
    EXPECT_EQ(FindLocalTimeZoneRow(), LastZoneRow);
}

} // namespace
