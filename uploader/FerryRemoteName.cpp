/*
 * Builds and checks the text that goes into remote paths. Control characters become underscores,
 * and a tag becomes a single folder name. Each upload gets a hidden name with a random token and a
 * suffix. NewUploadName and IsUploadName share one layout: a leading dot, the shortened name, a
 * dot, the hex token, then ".part". Because of that layout, the checker finds the token at a fixed
 * distance from the end. One process-wide engine behind a mutex, seeded once, supplies every
 * token.
 */
#include "uploader/FerryRemoteName.h"

#include "discovery/InvalidFileNameChars.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <mutex>
#include <random>

namespace {

bool IsControl(wxUniChar c)
{
    const auto value = c.GetValue();
    // C0 controls below 0x20 plus DEL count as controls; every character from 0x80 upward is kept
    // as it is.
    return value < 0x20 || value == 0x7f;
}

bool IsInvalidInName(wxUniChar c)
{
    // Only the first character of each InvalidFileNameChars entry is compared.
    return std::any_of(InvalidFileNameChars.begin(), InvalidFileNameChars.end(),
                       [c](const char* invalid) { return c == wxUniChar(invalid[0]); });
}

constexpr size_t TokenDigits = 16;
const wxString UploadSuffix = ".part";
// Names longer than this in bytes are refused by common file systems; the
// upload name keeps its own parts and shortens the file's name instead.
constexpr size_t MaxNameBytes = 255;

bool IsHexDigit(wxUniChar c)
{
    // Lowercase only, matching what RandomToken writes, so an uppercase token fails IsUploadName.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

wxString RandomToken()
{
    // The engine and its mutex are shared by all callers, so concurrent uploads draw from one
    // sequence without racing.
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard<std::mutex> held(lock);
    // The zero-padded "%016llx" always gives exactly TokenDigits characters.
    return wxString::Format("%016llx", static_cast<unsigned long long>(generator()));
}

// The file's name cut to `bytes` UTF-8 bytes without splitting a character.
wxString Shortened(const wxString& name, size_t bytes)
{
    wxString cut;
    size_t used = 0;
    for (const wxUniChar c : name) {
        // A character's bytes are counted before it is kept, so the first character that would
        // pass the limit is dropped with all after it: with 3 bytes left, "aé" fits (1 + 2), "aéb"
        // loses the "b".
        used += wxString(c).utf8_str().length();
        if (used > bytes)
            break;
        cut += c;
    }
    return cut;
}

} // namespace

namespace FerryRemoteName {

wxString NewUploadName(const wxString& name)
{
    // Two dots, 16 token digits and ".part" take 23 bytes, leaving 232 for the name so the whole
    // stays within 255.
    const size_t own = 2 + TokenDigits + UploadSuffix.length();
    wxString readable = WithoutControls(name);
    readable.Replace("/", "_");
    readable.Replace("\\", "_");
    return "." + Shortened(readable, MaxNameBytes - own) + "." + RandomToken() + UploadSuffix;
}

bool IsUploadName(const wxString& name)
{
    const size_t own = 2 + TokenDigits + UploadSuffix.length();
    // The shortest accepted name has an empty file name: just its two dots, the token and the
    // suffix.
    if (!IsPlainName(name) || name.length() < own || name[0] != '.' || !name.EndsWith(UploadSuffix))
        return false;
    const wxString token = UploadToken(name);
    const wxArrayString steps = wxSplit(name, '\\', '\0');
    // For ".a.0123456789abcdef.part" (length 24), the index is 24 - 5 - 16 - 1 = 2, the dot before
    // the token.
    return name[name.length() - UploadSuffix.length() - TokenDigits - 1] == '.' &&
           std::all_of(token.begin(), token.end(), IsHexDigit) &&
           std::all_of(steps.begin(), steps.end(), IsPlainName);
}

wxString UploadToken(const wxString& uploadName)
{
    if (uploadName.length() < TokenDigits + UploadSuffix.length())
        return wxString();
    // The digits are taken without checking; IsUploadName is where they are tested as hex.
    return uploadName.Mid(uploadName.length() - UploadSuffix.length() - TokenDigits, TokenDigits);
}

wxString CopyName(const wxString& name, int n)
{
    if (n <= 1)
        return name;
    const wxString number = wxString::Format(" (%d)", n);
    // Uses the last dot, so "archive.tar.gz" with n 2 becomes "archive.tar (2).gz".
    const int dot = name.Find('.', true);
    // A leading dot starts a hidden name, not an extension.
    if (dot == wxNOT_FOUND || dot == 0)
        return name + number;
    return name.Left(dot) + number + name.Mid(dot);
}

bool IsPlainName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // A backslash passes here; IsUploadName tests the steps between backslashes on their own.
    return std::none_of(name.begin(), name.end(), [](wxUniChar c) { return c == '/' || IsControl(c); });
}

wxString WithoutControls(const wxString& text)
{
    wxString safe(text);
    for (auto c = safe.begin(); c != safe.end(); ++c) {
        if (IsControl(*c))
            *c = '_';
    }
    return safe;
}

wxString SafeFolderName(const wxString& tag)
{
    wxString safe(tag);
    for (auto c = safe.begin(); c != safe.end(); ++c) {
        if (IsControl(*c) || IsInvalidInName(*c))
            *c = '_';
    }
    // Only a whole "." or ".." is rewritten, every dot becoming "_"; "..." stays.
    if (safe == "." || safe == "..")
        safe.Replace(".", "_");
    return safe;
}

} // namespace FerryRemoteName
