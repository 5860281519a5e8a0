/*
 * Checks that InvalidFileNameChars holds only one-character texts and that, joined in order, they
 * give the expected sequence.
 */
#include "discovery/InvalidFileNameChars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InvalidFileNameChars, HoldsTheTenOneCharacterTexts)
{
    std::string joined;
    for (const char* text : InvalidFileNameChars) {
        EXPECT_EQ(std::string(text).size(), 1u) << text;
        joined += text;
    }
    EXPECT_EQ(joined, ":/\\*:?\"<>|");
}

} // namespace
