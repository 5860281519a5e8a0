#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

// An RSA key pair made for one test run: its public half in the Base64 forms
// a device may send, its private half to read what was encrypted.
class TestRsaKey
{
public:
    static const TestRsaKey& Shared();

    explicit TestRsaKey(unsigned bits);
    ~TestRsaKey();
    TestRsaKey(const TestRsaKey&) = delete;
    TestRsaKey& operator=(const TestRsaKey&) = delete;

    wxString Pkcs1Base64() const;
    wxString SubjectPublicKeyInfoBase64() const;
    size_t ModulusBytes() const;
    // Decrypts OAEP/SHA-1 ciphertext given as Base64; empty on failure.
    std::vector<uint8_t> Decrypt(const std::string& base64) const;

private:
    EVP_PKEY* key = nullptr;
};
