#include "discovery/URLEncode.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase
{
    wxString text;
    const char* encoded;
};

TEST(URLEncode, FormEncodesText)
{
    const EncodeCase cases[] = {
        {"", ""},
        {"a b&c", "a+b%26c"},
        {"x.y-z_1", "x.y-z_1"},
        {"AZaz09", "AZaz09"},
        {"~*!'()", "%7E%2A%21%27%28%29"},
        {"a=b;path=/?#%+", "a%3Db%3Bpath%3D%2F%3F%23%25%2B"},
        {"tab\there\r\n", "tab%09here%0D%0A"},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(URLEncode(c.text), c.encoded) << c.text;
}

// A web server decodes the escapes as UTF-8 bytes, so text outside ASCII
// must travel as its UTF-8 bytes to arrive unchanged.
TEST(URLEncode, EncodesTextOutsideAsciiAsUtf8Bytes)
{
    const EncodeCase cases[] = {
        {wxString::FromUTF8("\xC3\xA9"), "%C3%A9"},                   // e acute
        {wxString::FromUTF8("\xC3\xBF"), "%C3%BF"},                   // y diaeresis
        {wxString::FromUTF8("p\xC3\xA4ss w\xC3\xB6rd"), "p%C3%A4ss+w%C3%B6rd"},
        {wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC"), "%E6%97%A5%E6%9C%AC"}, // Japanese
        {wxString::FromUTF8("\xE2\x82\xAC"), "%E2%82%AC"},            // euro sign
        {wxString::FromUTF8("\xF0\x9F\x98\x80"), "%F0%9F%98%80"},     // outside the BMP
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(URLEncode(c.text), c.encoded) << c.encoded;
}

} // namespace
