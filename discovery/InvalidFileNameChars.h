#pragma once

#include <array>

// Characters that may not stand in a file or folder name on the device's
// shares; folder names made from media tags have each of them replaced.
// The colon is listed twice.
extern const std::array<const char*, 10> InvalidFileNameChars;
