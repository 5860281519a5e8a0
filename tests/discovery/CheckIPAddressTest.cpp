/*
 * Tests that CheckIPAddress returns 0 for a plain dotted IPv4 address and 1 for near misses and
 * for a null pointer.
 */
#include "discovery/CheckIPAddress.h"

#include <gtest/gtest.h>

namespace {

constexpr int Valid = 0;
constexpr int Invalid = 1;

TEST(CheckIPAddress, AcceptsDottedAddresses)
{
    for (const char* text : {"192.168.1.1", "0.0.0.0", "255.255.255.255", "10.0.100.9"})
        EXPECT_EQ(CheckIPAddress(text), Valid) << text;
}

TEST(CheckIPAddress, RefusesWhatIsNotADottedAddress)
{
    // Refused forms include leading zeros, signs, surrounding or inner spaces, a trailing newline,
    // hex, commas, wrong part counts, and parts over 255.
    const char* const texts[] = {
        "",          "1.2.3",       "1.2.3.4.5",  "256.1.1.1",         "1.2.3.256",
        "1..2.3",    "1.2.3.04",    "00.1.2.3",   "1.2.3.a",           "+1.2.3.4",
        "-0.1.2.3",  " 1.2.3.4",    "1.2.3.4 ",   "1.2. 3.4",          "1.2.3.4.",
        ".1.2.3.4",  ".",           "...",        "1.2.3.99999999999", "0x1.2.3.4",
        "1.2.3.4\n", "1,2,3,4",
    };
    for (const char* text : texts)
        EXPECT_EQ(CheckIPAddress(text), Invalid) << '"' << text << '"';
}

TEST(CheckIPAddress, RefusesNull)
{
    EXPECT_EQ(CheckIPAddress(nullptr), Invalid);
}

} // namespace
