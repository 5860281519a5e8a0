/*
 * Makes device-supplied text fit for one log line by scanning it once. Backslashes and every
 * character in the NonPrinting ranges are written as escapes, and all other characters are copied
 * as they are.
 */
#include "discovery/LogSafeText.h"

namespace
{

struct CharacterRange
{
    wxUniChar::value_type first;
    wxUniChar::value_type last;
};

// C0 and C1 controls, DEL, and the invisible or direction-changing marks.
const CharacterRange NonPrinting[] = {
    {0x00, 0x1f},     {0x7f, 0x9f},     {0xad, 0xad},     {0x200b, 0x200f}, {0x2028, 0x202e},
    {0x2060, 0x2069}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb}, {0xd800, 0xdfff},
};

bool IsNonPrinting(wxUniChar::value_type c)
{
    for (const CharacterRange& range : NonPrinting)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

wxString Escape(wxUniChar::value_type c)
{
    switch (c)
    {
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return c <= 0xff ? wxString::Format("\\x%02x", static_cast<unsigned>(c))
                         : wxString::Format("\\u%04x", static_cast<unsigned>(c));
    }
}

} // namespace

wxString LogSafeText(const wxString& text)
{
    wxString safe;
    size_t length = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it, ++length)
    {
        // The check runs before a character is appended. A text of exactly 200 characters
        // therefore ends the loop whole and gets no "...", while a text of 201 characters keeps
        // its first 200 and gets "...".
        if (length == MaxLogTextLength)
            return safe + "...";
        const wxUniChar::value_type c = (*it).GetValue();
        if (c == '\\' || IsNonPrinting(c))
            safe += Escape(c);
        else
            safe += *it;
    }
    return safe;
}
