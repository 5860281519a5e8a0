#include "platform/StoredPassword.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

class StoredPasswordTest : public ::testing::Test {
protected:
    // The stored bytes are the local multi-byte form, UTF-8 here.
    void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

TEST_F(StoredPasswordTest, RoundTrips)
{
    const wxString cases[] = {
        "",
        "secret",
        "with space and = + /",
        wxString::FromUTF8("pässwörd"),
        wxString::FromUTF8("密码🔑"),
        wxString(2000, 'x'),
        wxString::FromUTF8(std::string(700, 'a') + "ü" + std::string(700, 'b')),
    };
    for (const wxString& password : cases)
        EXPECT_EQ(StoredPassword::Decode(StoredPassword::Encode(password)), password) << password.length();
}

TEST_F(StoredPasswordTest, EncodesToStandardBase64)
{
    EXPECT_EQ(StoredPassword::Encode("secret"), "c2VjcmV0");
    EXPECT_EQ(StoredPassword::Encode(wxString::FromUTF8("ä")), "w6Q=");
    EXPECT_EQ(StoredPassword::Encode(""), "");
}

TEST_F(StoredPasswordTest, MalformedStoredTextsReadAsEmpty)
{
    const char* cases[] = {
        "c2VjcmV0!",   // not in the alphabet
        "c2VjcmV",     // truncated group
        "w6Q",         // missing padding
        "=w6Q",        // padding first
        "w6Q=w6Q=",    // data after the padding
        "/w==",        // a lone 0xff byte is not UTF-8
    };
    for (const char* stored : cases)
        EXPECT_EQ(StoredPassword::Decode(stored), "") << stored;
}

TEST_F(StoredPasswordTest, BytesAfterAZeroByteAreIgnored)
{
    EXPECT_EQ(StoredPassword::Decode("YQBi"), "a");  // "a\0b"
    EXPECT_EQ(StoredPassword::Decode("AGFi"), "");   // "\0ab"
}

} // namespace
