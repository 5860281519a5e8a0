#pragma once

#include <array>

// The disk volume types a device can be set up with, and their pictures,
// index for index. The labels are English; translate them when shown.
extern const std::array<const char*, 4> VolumeTypeLabels;

// Paths relative to the working folder, which is the executable's folder.
extern const std::array<const char*, 4> VolumeTypeImages;

// The one type a device with a single disk is offered.
extern const std::array<const char*, 1> JbodVolumeImages;
