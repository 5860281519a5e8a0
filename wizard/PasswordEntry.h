#pragma once

#include <wx/string.h>

#include <cstddef>

// The password page's judgement of the two fields. The password travels in
// the setup request's key:value text and is kept for drive mapping in the
// stored-password form, so it is refused when it could break either rather
// than cut short.
class PasswordEntry
{
public:
    enum class Verdict {
        Keep,        // both fields empty: the login password stays
        Change,      // equal and sendable
        Mismatch,    // the two entries differ
        Unsendable,  // a TAB, line break or other control character, or no narrow form
        TooLong,     // longer than a stored password can be read back
    };

    // The stored-password form is read back up to this many bytes.
    static constexpr size_t MaxBytes = 1023;

    static Verdict Judge(const wxString& password, const wxString& verify);
    // A text that ends in the setup request's key:value text: no TAB, line
    // break or other control character, and a form the device can take.
    static bool IsSendableText(const wxString& text);
    // The translated refusal; empty for Keep and Change.
    static wxString Message(Verdict verdict);
};
