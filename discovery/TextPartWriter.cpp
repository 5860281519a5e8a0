/*
 * Builds a request's text part by appending key:value fields to one string, with a TAB placed
 * before every field except the first. Each typed method turns its value into narrow text and ends
 * in Field, or in Narrow, which calls Field. Any value that cannot be converted or that breaks the
 * rule of its origin sets the failed flag. The field is still written, so callers must check
 * Failed before sending Content.
 */
#include "discovery/TextPartWriter.h"

#include "discovery/InetAddr.h"
#include "discovery/PasswordCipher.h"
#include "discovery/ValueForms.h"

void TextPartWriter::Separate()
{
    // Only the first call adds no TAB. After it every call does, so EmptyField followed by
    // Text("A", "x") yields "\tA:x".
    if (started)
        content += '\t';
    started = true;
}

namespace
{

bool MayBeSent(const std::string& narrow, TextPartWriter::Origin origin)
{
    return origin == TextPartWriter::Origin::Reported ? IsReportedValue(narrow) : IsFieldValue(narrow);
}

} // namespace

void TextPartWriter::Narrow(const char* key, const std::string& value)
{
    Field(key, value, Origin::Typed);
}

void TextPartWriter::Field(const char* key, const std::string& value, Origin origin)
{
    // Failing does not stop the write. The text still grows, and only the flag tells the builder
    // to refuse it.
    if (!MayBeSent(value, origin))
        failed = true;
    Separate();
    content += key;
    content += ':';
    content += value;
}

void TextPartWriter::Text(const char* key, const wxString& value, Origin origin)
{
    std::string narrow;
    if (!WideToNarrow(value, narrow))
        failed = true;
    Field(key, narrow, origin);
}

void TextPartWriter::Secret(const char* key, const wxString& password, const PasswordCipher& cipher, Origin origin)
{
    std::string plain, encrypted;
    // The plain text is checked against the origin's rule and the ciphertext is then sent as a
    // Typed field. Either a conversion or an encryption failure marks the writer failed.
    if (!WideToNarrow(password, plain) || !MayBeSent(plain, origin) || !cipher.Encrypt(password, encrypted))
        failed = true;
    Narrow(key, encrypted);
}

void TextPartWriter::Flag(const char* key, bool value)
{
    Narrow(key, value ? "1" : "0");
}

void TextPartWriter::Number(const char* key, long long value)
{
    Narrow(key, std::to_string(value));
}

void TextPartWriter::Address(const char* key, const wxString& dotted)
{
    // Devices read an address that is none as all ones, so it goes out as
    // such rather than refusing the whole request.
    Narrow(key, DecimalAddressText(InetAddr(dotted)));
}

void TextPartWriter::List(const char* key, const std::vector<wxString>& entries)
{
    std::string value;
    // Every entry, the last included, is followed by ';'. So {"a", "b"} becomes "a;b;" and an
    // empty list becomes an empty value.
    for (const wxString& entry : entries) {
        std::string narrow;
        if (!WideToNarrow(entry, narrow))
            failed = true;
        value += narrow;
        value += ';';
    }
    Narrow(key, value);
}

void TextPartWriter::EmptyField()
{
    Separate();
}
