/*
 * Judges the password page's two fields in a fixed order (agreement, emptiness, sendability, then
 * narrow byte length) and turns each refusal into translated text.
 */
#include "wizard/PasswordEntry.h"

#include "discovery/ValueForms.h"
#include "shell/SingleFieldText.h"

#include <wx/translation.h>

#include <string>

PasswordEntry::Verdict PasswordEntry::Judge(const wxString& password, const wxString& verify)
{
    // Agreement is checked before emptiness, so one empty field beside a filled one gives
    // Mismatch; only two empty fields give Keep.
    if (password != verify)
        return Verdict::Mismatch;
    if (password.empty())
        return Verdict::Keep;
    if (!IsSendableText(password))
        return Verdict::Unsendable;
    std::string narrow;
    WideToNarrow(password, narrow);
    // The limit counts narrow bytes, not characters: a 1023-byte form gives Change, a 1024-byte
    // one TooLong.
    return narrow.size() > MaxBytes ? Verdict::TooLong : Verdict::Change;
}

bool PasswordEntry::IsSendableText(const wxString& text)
{
    std::string narrow;
    return IsSingleFieldText(text) && WideToNarrow(text, narrow);
}

wxString PasswordEntry::Message(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Mismatch:
        return _("Password verification failed. Please input the password again or leave the fields empty to skip this step.");
    case Verdict::Unsendable:
        return _("The password must not contain a TAB, a line break or another control character.");
    case Verdict::TooLong:
        return _("The password is too long.");
    default:
        return wxString();
    }
}
