/*
 * Encrypts passwords with a device's RSA key through OpenSSL's EVP interface. LoadKey must succeed
 * before Encrypt can. Encrypt turns the password into narrow bytes, checks that they fit the
 * modulus under OAEP padding, and returns the ciphertext as Base64.
 */
#include "discovery/PasswordCipher.h"

#include "discovery/Base64.h"
#include "discovery/ValueForms.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace
{

// OAEP with SHA-1 spends 2 * 20 + 2 bytes of the modulus on padding.
constexpr size_t OaepOverhead = 42;

struct ContextFree
{
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

EVP_PKEY* DecodeRsaKey(const std::vector<uint8_t>& der)
{
    const long size = static_cast<long>(der.size());
    const unsigned char* p = der.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, size);
    if (key == nullptr) {
        // The pointer is reset so that the second decoder starts again at the first byte.
        p = der.data();
        key = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, size);
    }
    // A SubjectPublicKeyInfo may hold any algorithm, so a non-RSA key is freed and counted as
    // absent.
    if (key != nullptr && !EVP_PKEY_is_a(key, "RSA")) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return key;
}

} // namespace

PasswordCipher::PasswordCipher() = default;

PasswordCipher::~PasswordCipher()
{
    EVP_PKEY_free(key);
}

bool PasswordCipher::LoadKey(const wxString& keyText)
{
    // The old key is released first, so a failed load leaves no key rather than the previous one.
    EVP_PKEY_free(key);
    key = nullptr;
    const std::vector<uint8_t> der = Base64Decode(keyText);
    if (der.empty())
        return false;
    key = DecodeRsaKey(der);
    // A failed first decoder leaves its reasons queued; they are no error here.
    ERR_clear_error();
    return key != nullptr;
}

bool PasswordCipher::Encrypt(const wxString& password, std::string& base64) const
{
    std::string narrow;
    if (key == nullptr || !WideToNarrow(password, narrow))
        return false;
    const size_t modulusBytes = static_cast<size_t>(EVP_PKEY_get_size(key));
    const size_t inputSize = narrow.size() + 1;
    // The NUL counts toward the size. A 256-byte modulus leaves 256 - 42 = 214 bytes, so passwords
    // of up to 213 narrow bytes fit. The first test keeps the unsigned subtraction from wrapping.
    if (modulusBytes < OaepOverhead || inputSize > modulusBytes - OaepOverhead)
        return false;

    std::unique_ptr<EVP_PKEY_CTX, ContextFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha1()) <= 0)
        return false;
    // OAEP output fills the modulus; cipherSize receives the length actually written.
    std::vector<uint8_t> cipher(modulusBytes);
    size_t cipherSize = cipher.size();
    const auto* input = reinterpret_cast<const unsigned char*>(narrow.c_str());
    if (EVP_PKEY_encrypt(ctx.get(), cipher.data(), &cipherSize, input, inputSize) <= 0) {
        ERR_clear_error();
        return false;
    }
    base64 = Base64Encode(cipher.data(), cipherSize);
    return true;
}
