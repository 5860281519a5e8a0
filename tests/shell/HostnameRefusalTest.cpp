/*
 * Tests HostnameRefusal, which returns an empty string for an acceptable name and otherwise the
 * message of the first rule broken. The checks are an empty name, more than 15 characters, a first
 * character that is no letter, a '-' at the end, and any character outside letters, digits and
 * '-'. Length is checked before the first character, and the first before the last.
 */
#include "shell/HostnameRefusal.h"

#include <gtest/gtest.h>

namespace {

const char* const Empty = "Please enter the hostname.";
const char* const TooLong = "The hostname can't be more than 15 characters.";
const char* const BadFirst = "The first character of \n hostname must be [A-Z, a-z].";
const char* const BadLast = "The last character of \n hostname can not be '-'.";
const char* const BadChar = "All characters must be \n composed of [A-Z, a-z, 0-9,-].";

struct HostnameCase
{
    wxString name;
    const char* refusal;
};

TEST(HostnameRefusal, AcceptsNamesTheDeviceCanTake)
{
    // abcdefghijklmno has exactly 15 characters, the longest accepted.
    for (const char* name : {"MyNAS-2", "a", "Z9", "abcdefghijklmno", "nas-Home-01"})
        EXPECT_EQ(HostnameRefusal(name), "") << name;
}

TEST(HostnameRefusal, GivesTheFirstBrokenRule)
{
    // The string built with an explicit length keeps its embedded zero, which counts as a bad
    // character instead of ending the name.
    const HostnameCase cases[] = {
        {"", Empty},
        {"abcdefghijklmnop", TooLong},
        {"2bcdefghijklmno-_", TooLong},
        {"2NAS", BadFirst},
        {"-", BadFirst},
        {"_nas", BadFirst},
        {" nas", BadFirst},
        {"NAS-", BadLast},
        {"a-", BadLast},
        {"my_nas", BadChar},
        {"my nas", BadChar},
        {"my.nas", BadChar},
        {"nas ", BadChar},
        {wxString::FromUTF8("caf\xC3\xA9"), BadChar},
        {wxString::FromUTF8("\xC3\xA9t\xC3\xA9"), BadFirst},
        {wxString("ab\0cd", 5), BadChar},
    };
    for (const HostnameCase& c : cases)
        EXPECT_EQ(HostnameRefusal(c.name), c.refusal) << '"' << c.name << '"';
}

} // namespace
