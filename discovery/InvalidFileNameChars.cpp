/*
 * Ten one-character strings, each usable as a search text.
 */
#include "discovery/InvalidFileNameChars.h"

const std::array<const char*, 10> InvalidFileNameChars = {
    ":", "/", "\\", "*", ":", "?", "\"", "<", ">", "|",
};
