/*
 * Checks ConfirmSummary::Of and ConfirmSummary::StampDateTime. Of turns the edited settings, a
 * zone text and a password-changed flag into the Confirm page's display strings plus an erasing
 * flag. StampDateTime writes a given moment into the settings as date and time text. Each case
 * starts from a fresh NAS, so a result depends only on the fields the test sets.
 */
#include "discovery/NAS.h"
#include "tests/support/ShippedCatalog.h"
#include "wizard/ConfirmSummary.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfirmSummary, HddConfigurationAndTheErasingWarning)
{
    struct Case
    {
        const char* raidType;
        const char* shown;
        bool erases;
    };
    const Case cases[] = {
        {"None", "None", false},
        {"", "", false},
        {"Individual JBOD", "Individual Disks", true},
        {"JBOD", "JBOD", true},
        {"RAID1", "RAID1", true},
    };
    for (const Case& c : cases) {
        NAS settings;
        settings.SetRAIDType(c.raidType);
        // This loop checks only the disk row and the erasing flag.
        const ConfirmSummary summary = ConfirmSummary::Of(settings, "zone", false);
        EXPECT_EQ(summary.hddConfiguration, c.shown) << c.raidType;
        EXPECT_EQ(summary.erasesDisks, c.erases) << c.raidType;
    }
}

// The word that leaves the volume alone is stored untranslated; in another
// language it must still keep the data, and only its display is translated.
TEST(ConfirmSummary, KeepingTheVolumeWarnsOfNothingInAnyLanguage)
{
    // Loading the German catalog makes _() translate, and the next assertion confirms that before
    // the test relies on it.
    const ShippedCatalog german(wxLANGUAGE_GERMAN);
    ASSERT_TRUE(german.loaded);
    ASSERT_NE(_("None"), "None");
    NAS settings;
    // The erasing flag must follow this constant, while the row shows its German translation.
    settings.SetRAIDType(NoVolumeChange);
    const ConfirmSummary kept = ConfirmSummary::Of(settings, "zone", false);
    EXPECT_EQ(kept.hddConfiguration, _("None"));
    EXPECT_FALSE(kept.erasesDisks);
    settings.SetRAIDType("RAID1");
    EXPECT_TRUE(ConfirmSummary::Of(settings, "zone", false).erasesDisks);
}

TEST(ConfirmSummary, OtherRows)
{
    NAS settings;
    settings.hostName = "MyNAS";
    settings.lan1Dhcp = 1;
    // Passing true gives Yes; the later call with false and an empty zone gives No.
    ConfirmSummary summary = ConfirmSummary::Of(settings, "(GMT+01:00) Central,West Africa", true);
    EXPECT_EQ(summary.serverName, "MyNAS");
    EXPECT_EQ(summary.timeZone, "(GMT+01:00) Central,West Africa");
    EXPECT_EQ(summary.network, "DHCP");
    EXPECT_EQ(summary.passwordChange, "Yes");
    // With lan1Dhcp set to 0, the network row reads Static IP.
    settings.lan1Dhcp = 0;
    summary = ConfirmSummary::Of(settings, "", false);
    EXPECT_EQ(summary.network, "Static IP");
    EXPECT_EQ(summary.passwordChange, "No");
}

TEST(ConfirmSummary, StampsLocalDateAndTime)
{
    NAS settings;
    // Single-digit day, hour, minute and second come out zero-padded, so both strings keep fixed
    // widths.
    ConfirmSummary::StampDateTime(settings, wxDateTime(7, wxDateTime::Mar, 2026, 9, 5, 3));
    EXPECT_EQ(settings.GetCurDate(), "2026-03-07");
    EXPECT_EQ(settings.GetCurTime(), "09:05:03");
}

} // namespace
