#include "uploader/FerryRemoteName.h"

#include "discovery/InvalidFileNameChars.h"

#include <algorithm>

namespace {

bool IsControl(wxUniChar c)
{
    const auto value = c.GetValue();
    return value < 0x20 || value == 0x7f;
}

bool IsInvalidInName(wxUniChar c)
{
    return std::any_of(InvalidFileNameChars.begin(), InvalidFileNameChars.end(),
                       [c](const char* invalid) { return c == wxUniChar(invalid[0]); });
}

} // namespace

namespace FerryRemoteName {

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
    if (safe == "." || safe == "..")
        safe.Replace(".", "_");
    return safe;
}

} // namespace FerryRemoteName
