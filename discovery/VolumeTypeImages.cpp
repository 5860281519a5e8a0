/*
 * Pairs the English names of the disk volume types, marked for translation, with their picture
 * paths by index. The single-disk list reuses the JBOD picture.
 */
#include "discovery/VolumeTypeImages.h"

#include <wx/translation.h>

const std::array<const char*, 4> VolumeTypeLabels = {
    wxTRANSLATE("Individual Disks"),
    wxTRANSLATE("JBOD"),
    wxTRANSLATE("RAID 0"),
    wxTRANSLATE("RAID 1 - recommended"),
};

const std::array<const char*, 4> VolumeTypeImages = {
    "resource/hdd_individual.png",
    "resource/hdd_jbod.png",
    "resource/hdd_raid0.png",
    "resource/hdd_raid1.png",
};

const std::array<const char*, 1> JbodVolumeImages = {"resource/hdd_jbod.png"};
