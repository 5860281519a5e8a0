/*
 * Checks that the volume-type label and picture tables line up entry by entry with a fixed list of
 * four types. It also checks that the single-disk list holds just one picture.
 */
#include "discovery/VolumeTypeImages.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(VolumeTypeImages, PicturesMatchTheLabelsIndexForIndex)
{
    const struct
    {
        const char* label;
        const char* image;
    } types[] = {
        {"Individual Disks", "resource/hdd_individual.png"},
        {"JBOD", "resource/hdd_jbod.png"},
        {"RAID 0", "resource/hdd_raid0.png"},
        {"RAID 1 - recommended", "resource/hdd_raid1.png"},
    };
    // Sizes are asserted first, so the indexed loop below cannot read past either table.
    ASSERT_EQ(VolumeTypeLabels.size(), std::size(types));
    ASSERT_EQ(VolumeTypeImages.size(), std::size(types));
    for (size_t i = 0; i < std::size(types); ++i) {
        EXPECT_STREQ(VolumeTypeLabels[i], types[i].label);
        EXPECT_STREQ(VolumeTypeImages[i], types[i].image);
    }
}

TEST(VolumeTypeImages, SingleDiskListHoldsOnlyTheJbodPicture)
{
    ASSERT_EQ(JbodVolumeImages.size(), 1u);
    EXPECT_STREQ(JbodVolumeImages[0], "resource/hdd_jbod.png");
}

} // namespace
