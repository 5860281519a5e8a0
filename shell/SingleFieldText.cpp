/*
 * Accepts a text only when no character is below 0x20 or is DEL.
 */
#include "shell/SingleFieldText.h"

bool IsSingleFieldText(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7f)
            return false;
    return true;
}
