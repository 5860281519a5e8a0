/*
 * Checks PasswordCipher against the shared RSA test key. A key loaded in either Base64 form
 * encrypts passwords that the key's private half decrypts back. Malformed or non-RSA keys leave
 * nothing to encrypt with, and a password too long for the padding is refused.
 */
#include "TestRsaKey.h"

#include "discovery/Base64.h"
#include "discovery/PasswordCipher.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstring>

namespace
{

// The expected plaintext is the password's bytes followed by the terminating NUL that is encrypted
// along with it.
std::vector<uint8_t> WithNul(const char* text)
{
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    bytes.push_back(0);
    return bytes;
}

// Returns the Base64 of a freshly generated P-256 public key in DER form: a well-formed public key
// that is not RSA.
wxString EcKeyBase64()
{
    EVP_PKEY* ec = EVP_EC_gen("P-256");
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(ec, &der);
    const std::string text = Base64Encode(der, static_cast<size_t>(size));
    OPENSSL_free(der);
    EVP_PKEY_free(ec);
    return wxString::FromAscii(text.c_str());
}

} // namespace

TEST(PasswordCipher, RoundTripsWithBothKeyForms)
{
    const TestRsaKey& key = TestRsaKey::Shared();
    for (const wxString& keyText : {key.Pkcs1Base64(), key.SubjectPublicKeyInfoBase64()}) {
        PasswordCipher cipher;
        ASSERT_TRUE(cipher.LoadKey(keyText));
        for (const char* password : {"secret", "", "p\xc3\xa4ss"}) {
            std::string encrypted;
            ASSERT_TRUE(cipher.Encrypt(wxString::FromUTF8(password), encrypted)) << password;
            // The ciphertext is one modulus long and is sent as Base64, four characters per three
            // bytes rounded up; a 256-byte modulus gives 344.
            EXPECT_EQ(encrypted.size(), (key.ModulusBytes() + 2) / 3 * 4);
            EXPECT_EQ(key.Decrypt(encrypted), WithNul(password)) << password;
        }
    }
}

TEST(PasswordCipher, RefusesKeysThatAreNoRsaPublicKey)
{
    const wxString cases[] = {"", "!!!!", "bm90IGEga2V5", wxString(20000, 'A'), EcKeyBase64(),
                              TestRsaKey::Shared().Pkcs1Base64().Left(40)};
    for (const wxString& keyText : cases) {
        PasswordCipher cipher;
        EXPECT_FALSE(cipher.LoadKey(keyText)) << keyText.Left(60);
        std::string encrypted;
        EXPECT_FALSE(cipher.Encrypt("secret", encrypted));
    }
}

TEST(PasswordCipher, PasswordMustLeaveRoomForThePadding)
{
    const TestRsaKey& key = TestRsaKey::Shared();
    PasswordCipher cipher;
    ASSERT_TRUE(cipher.LoadKey(key.SubjectPublicKeyInfoBase64()));
    std::string encrypted;
    // The password plus its NUL may take at most ModulusBytes - 42 bytes, so ModulusBytes - 43
    // characters is the longest that fits.
    EXPECT_TRUE(cipher.Encrypt(wxString(key.ModulusBytes() - 43, 'x'), encrypted));
    EXPECT_FALSE(cipher.Encrypt(wxString(key.ModulusBytes() - 42, 'x'), encrypted));
    EXPECT_FALSE(cipher.Encrypt(wxString(100000, 'x'), encrypted));
}

TEST(PasswordCipher, FailedLoadForgetsTheEarlierKey)
{
    PasswordCipher cipher;
    ASSERT_TRUE(cipher.LoadKey(TestRsaKey::Shared().Pkcs1Base64()));
    EXPECT_FALSE(cipher.LoadKey("AAAA"));
    std::string encrypted;
    EXPECT_FALSE(cipher.Encrypt("secret", encrypted));
}
