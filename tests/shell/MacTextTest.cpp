/*
 * Checks that MacTextToBytes reads six colon-separated two-digit hexadecimal pairs in either case.
 * Any malformed text must return false and zero the output.
 */
#include "shell/MacText.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::array<std::uint8_t, 6>;

TEST(MacText, WellFormedTextsGiveTheirBytes)
{
    Bytes bytes{};
    ASSERT_TRUE(MacTextToBytes("00:1a:2b:3c:4d:5e", bytes));
    EXPECT_EQ(bytes, (Bytes{ 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e }));
    ASSERT_TRUE(MacTextToBytes("FF:EE:DD:CC:BB:AA", bytes));
    EXPECT_EQ(bytes, (Bytes{ 0xff, 0xee, 0xdd, 0xcc, 0xbb, 0xaa }));
}

TEST(MacText, MalformedTextsGiveZeroBytes)
{
    const char* cases[] = {
        "",
        "00:1a:2b:3c:4d:5",     // one character short
        "00:1a",
        "00:1a:2b:3c:4d:5g",    // not hexadecimal
        "0x:1a:2b:3c:4d:5e",
        " 00:1a:2b:3c:4d:5e",
    };
    for (const char* text : cases) {
        // The output starts non-zero, so the zeroing on failure can be seen.
        Bytes bytes{ 1, 2, 3, 4, 5, 6 };
        EXPECT_FALSE(MacTextToBytes(text, bytes)) << text;
        EXPECT_EQ(bytes, Bytes{}) << text;
    }
}

} // namespace
