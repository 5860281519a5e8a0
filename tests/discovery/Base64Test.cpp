/*
 * Tests Base64Encode and both forms of Base64Decode: the standard vectors in both directions,
 * where decoding stops, the capacity-bounded form, and round trips of every byte value.
 */
#include "discovery/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Encode(const std::string& bytes)
{
    // Passes the string's bytes as uint8_t, so embedded zeros and high bytes go through unchanged.
    return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string Decode(const char* text)
{
    const std::vector<uint8_t> bytes = Base64Decode(wxString(text));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Base64, EncodesTheStandardVectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Encode(plain), encoded) << plain;
        EXPECT_EQ(Decode(encoded), plain) << encoded;
    }
    EXPECT_EQ(Encode(std::string("\xfb\xff\x00", 3)), "+/8A");
}

// Decoding ends at =, whitespace or any character outside the alphabet, and keeps the whole bytes
// before it. A lone leftover character yields nothing, two yield one byte, and three yield two.
TEST(Base64, DecodingStopsAtPaddingOrForeignCharacter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9v=Zm9v", "foo"}, {"Zm9v Zm9v", "foo"}, {"Zm9v\nZm9v", "foo"},
        {"Zm9vY", "foo"},     {"Zm9vYg", "foob"},   {"Zm9vYmE", "fooba"},
        {"*Zm9v", ""},        {"Zm9v\xc3\xa9", "foo"},
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(Decode(encoded), plain) << encoded;
}

TEST(Base64, DecodingNeverWritesPastTheGivenCapacity)
{
    // The 0xee sentinel just past the capacity must survive. The return value is the number of
    // bytes written, here 3 of the 6 that "Zm9vYmFy" holds.
    uint8_t out[4] = {0, 0, 0, 0xee};
    EXPECT_EQ(Base64Decode(wxString("Zm9vYmFy"), out, 3), 3u);
    EXPECT_EQ(out[3], 0xee);
    EXPECT_EQ(Base64Decode(wxString("Zm9vYg"), out, 2), 2u);
    EXPECT_EQ(out[3], 0xee);
}

TEST(Base64, RoundTripsEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (size_t length : {1u, 2u, 3u, 100u, 256u}) {
        const std::string part = bytes.substr(0, length);
        EXPECT_EQ(Decode(Encode(part).c_str()), part) << length;
    }
}
