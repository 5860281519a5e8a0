/*
 * Tests the logic under the volume page. Entries and Pictures list the types and images for a disk
 * count. CapacitiesFor turns two size texts in kilobytes into slot and total labels for a type
 * index. FieldsFor gives the volume settings that StoreIn copies into a device.
 */
#include "discovery/NAS.h"
#include "wizard/VolumeChoice.h"

#include <gtest/gtest.h>

namespace {

// Sizes are kilobytes: 2^20 of them show as 1.0 GB.
const char* const OneAndAHalf = "1572864";
const char* const Two = "2097152";

TEST(VolumeChoice, EntriesAndPicturesFollowTheDiskCount)
{
    // Zero disks are treated like one: a single JBOD entry and picture.
    for (int disks : {0, 1}) {
        EXPECT_EQ(VolumeChoice::Entries(disks), wxArrayString(1, std::vector<wxString>{"JBOD"}.data())) << disks;
        EXPECT_EQ(VolumeChoice::Pictures(disks)[0], "resource/hdd_jbod.png");
    }
    for (int disks : {2, 3}) {
        const wxArrayString entries = VolumeChoice::Entries(disks);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries.back(), "RAID 1 - recommended");
        EXPECT_EQ(VolumeChoice::Pictures(disks).back(), "resource/hdd_raid1.png");
        EXPECT_EQ(VolumeChoice::Pictures(disks).size(), entries.size());
    }
}

TEST(VolumeChoice, TotalIsTheSumExceptForMirroredDisks)
{
    struct Case
    {
        int index;
        const char* disk1;
        const char* disk2;
        const char* slot1;
        const char* slot2;
        const char* total;
    };
    // Indexes 0 to 2 add both disks, 3 takes the smaller one, and 4, past the list, gives 0.0GB.
    // "1048576 KB" reads as 2^20 kilobytes, which is 1.0GB, and "n/a" counts as 0.
    const Case cases[] = {
        {0, "0", OneAndAHalf, "0.0GB\n(Slot 1)", "1.5GB\n(Slot 2)", "1.5GB (Total Capacity)"},
        {1, Two, OneAndAHalf, "2.0GB\n(Slot 1)", "1.5GB\n(Slot 2)", "3.5GB (Total Capacity)"},
        {2, Two, OneAndAHalf, "2.0GB\n(Slot 1)", "1.5GB\n(Slot 2)", "3.5GB (Total Capacity)"},
        {3, Two, OneAndAHalf, "2.0GB\n(Slot 1)", "1.5GB\n(Slot 2)", "1.5GB (Total Capacity)"},
        {3, Two, Two, "2.0GB\n(Slot 1)", "2.0GB\n(Slot 2)", "2.0GB (Total Capacity)"},
        {4, Two, Two, "2.0GB\n(Slot 1)", "2.0GB\n(Slot 2)", "0.0GB (Total Capacity)"},
        // Only the leading digits count; a text without them is no size.
        {1, "1048576 KB", "n/a", "1.0GB\n(Slot 1)", "0.0GB\n(Slot 2)", "1.0GB (Total Capacity)"},
    };
    for (const Case& c : cases) {
        const VolumeChoice::Capacities got = VolumeChoice::CapacitiesFor(c.index, c.disk1, c.disk2);
        EXPECT_EQ(got.slot1, c.slot1) << c.index;
        EXPECT_EQ(got.slot2, c.slot2) << c.index;
        EXPECT_EQ(got.total, c.total) << c.index << " " << c.disk1 << " " << c.disk2;
    }
}

TEST(VolumeChoice, AHugeSizeTextDoesNotThrow)
{
    // Four hundred nines exceed every standard integer type, yet parsing must not throw.
    EXPECT_NO_THROW(VolumeChoice::CapacitiesFor(1, wxString(400, '9'), "0"));
}

TEST(VolumeChoice, EachEntryGivesItsVolumeFields)
{
    struct Case
    {
        int index;
        int disks;
        const char* disk1;
        const char* disk;
        const char* raidType;
    };
    // With one disk, a slot 1 size of "0" puts the volume on disk2. With two disks, index 1 is
    // plain "JBOD" while index 0 is "Individual JBOD".
    const Case cases[] = {
        {0, 1, "976748544", "disk1", "Individual JBOD"},
        {0, 1, "0", "disk2", "Individual JBOD"},
        {0, 2, "976748544", "disk1 disk2", "Individual JBOD"},
        {1, 2, "976748544", "disk1 disk2", "JBOD"},
        {2, 2, "976748544", "disk1 disk2", "RAID0"},
        {3, 3, "976748544", "disk1 disk2", "RAID1"},
    };
    for (const Case& c : cases) {
        NAS settings;
        VolumeChoice::FieldsFor(c.index, c.disks, c.disk1).StoreIn(settings);
        EXPECT_EQ(settings.GetDevNode(), "/dev/md0");
        EXPECT_EQ(settings.GetInterface(), "Internal");
        EXPECT_EQ(settings.GetFSType(), "XFS");
        EXPECT_EQ(settings.GetDisk(), c.disk) << c.index << " " << c.disks;
        EXPECT_EQ(settings.GetRAIDType(), c.raidType) << c.index << " " << c.disks;
    }
    NAS none;
    // Index -1 is no choice, and the device's fields stay empty.
    VolumeChoice::FieldsFor(-1, 2, "1").StoreIn(none);
    EXPECT_TRUE(none.GetDevNode().empty());
    EXPECT_TRUE(none.GetRAIDType().empty());
}

} // namespace
