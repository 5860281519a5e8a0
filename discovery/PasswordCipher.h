#pragma once

#include <wx/string.h>

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// Encrypts passwords for a device with its RSA public key (OAEP, SHA-1), as
// the settings requests carry them.
class PasswordCipher
{
public:
    PasswordCipher();
    ~PasswordCipher();
    PasswordCipher(const PasswordCipher&) = delete;
    PasswordCipher& operator=(const PasswordCipher&) = delete;

    // The key text is Base64 of the DER key, either a PKCS #1 RSAPublicKey or
    // an X.509 SubjectPublicKeyInfo. False when it holds no RSA key.
    bool LoadKey(const wxString& keyText);

    // Base64 of the ciphertext of the password's narrow bytes and their
    // terminating NUL. False without a key, or when the password has no
    // narrow form or is too long for the key.
    bool Encrypt(const wxString& password, std::string& base64) const;

private:
    EVP_PKEY* key = nullptr;
};
