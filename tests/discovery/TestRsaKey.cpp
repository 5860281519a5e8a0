/*
 * Holds one OpenSSL RSA key pair, generated in the constructor and freed in the destructor. Its
 * public half can be exported as Base64 DER in two encodings, both going through a helper that
 * also frees OpenSSL's buffer. Its private half decrypts Base64 ciphertext with OAEP and SHA-1.
 * Shared() hands out a single 1024-bit key that every test can reuse.
 */
#include "TestRsaKey.h"

#include "discovery/Base64.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace
{

// Takes ownership of the buffer that OpenSSL allocated and frees it on every path. A size of zero
// or less, which is what a failed encoding returns, gives an empty string.
wxString DerBase64(unsigned char* der, int size)
{
    const std::string text = size > 0 ? Base64Encode(der, static_cast<size_t>(size)) : std::string();
    OPENSSL_free(der);
    return wxString::FromAscii(text.c_str());
}

} // namespace

const TestRsaKey& TestRsaKey::Shared()
{
    // A function-local static: it is built on the first call and then kept for the rest of the
    // process.
    static const TestRsaKey key(1024);
    return key;
}

TestRsaKey::TestRsaKey(unsigned bits) : key(EVP_RSA_gen(bits)) {}

TestRsaKey::~TestRsaKey()
{
    EVP_PKEY_free(key);
}

wxString TestRsaKey::Pkcs1Base64() const
{
    unsigned char* der = nullptr;
    // Passing a pointer set to null makes OpenSSL allocate the buffer. The result is the bare
    // PKCS#1 RSAPublicKey structure.
    const int size = i2d_PublicKey(key, &der);
    return DerBase64(der, size);
}

wxString TestRsaKey::SubjectPublicKeyInfoBase64() const
{
    unsigned char* der = nullptr;
    // Unlike i2d_PublicKey, this wraps the key in a SubjectPublicKeyInfo that carries the
    // algorithm identifier.
    const int size = i2d_PUBKEY(key, &der);
    return DerBase64(der, size);
}

size_t TestRsaKey::ModulusBytes() const
{
    // For RSA this is the modulus length in bytes, for example 128 for the 1024-bit shared key.
    return static_cast<size_t>(EVP_PKEY_get_size(key));
}

std::vector<uint8_t> TestRsaKey::Decrypt(const std::string& base64) const
{
    const std::vector<uint8_t> cipher = Base64Decode(wxString::FromAscii(base64.c_str()));
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                                     EVP_PKEY_CTX_free);
    // The modulus length is an upper bound on the plaintext. plainSize goes in as the buffer's
    // capacity and comes back as the real length.
    std::vector<uint8_t> plain(ModulusBytes());
    size_t plainSize = plain.size();
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) <= 0 ||
        EVP_PKEY_decrypt(ctx.get(), plain.data(), &plainSize, cipher.data(), cipher.size()) <= 0)
        return {};
    // Trims the buffer down to the plaintext that OAEP actually recovered.
    plain.resize(plainSize);
    return plain;
}
