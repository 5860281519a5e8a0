#pragma once

#include <array>

// Lower-case file extensions without the dot that decide a dropped file's
// kind of media. Readers lower-case a file's extension and compare exactly;
// duplicates are part of the data.
extern const std::array<const char*, 1> TorrentExtensions;
extern const std::array<const char*, 21> ImageExtensions;
extern const std::array<const char*, 32> AudioExtensions;
// "3gp" is here as well as among the audio extensions.
extern const std::array<const char*, 38> VideoExtensions;
