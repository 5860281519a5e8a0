/*
 * Checks a candidate host name against a fixed sequence of rules and returns the untranslated
 * message of the first one broken; callers translate it.
 */
#include "shell/HostnameRefusal.h"

#include <wx/translation.h>

namespace {

constexpr size_t MaxHostnameLength = 15;

bool IsLetter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsHostnameChar(wxUniChar c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '-';
}

bool HasOnlyHostnameChars(const wxString& name)
{
    for (const wxUniChar c : name) {
        if (!IsHostnameChar(c))
            return false;
    }
    return true;
}

} // namespace

wxString HostnameRefusal(const wxString& name)
{
    // Checked first, so that name[0] and Last() below always have a character to read.
    if (name.empty())
        return wxTRANSLATE("Please enter the hostname.");
    if (name.length() > MaxHostnameLength)
        return wxTRANSLATE("The hostname can't be more than 15 characters.");
    // Rules apply in order: "1abc" is refused for its first character, "abc-" for its last, and
    // "ab_c" only by the character check.
    if (!IsLetter(name[0]))
        return wxTRANSLATE("The first character of \n hostname must be [A-Z, a-z].");
    if (name.Last() == '-')
        return wxTRANSLATE("The last character of \n hostname can not be '-'.");
    if (!HasOnlyHostnameChars(name))
        return wxTRANSLATE("All characters must be \n composed of [A-Z, a-z, 0-9,-].");
    return wxString();
}
