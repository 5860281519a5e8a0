#pragma once

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/string.h>

// The day the program was built, written as the program's language writes
// dates. The forms are the program's own, not the system's, so they hold on
// systems without a locale for the language.
class BuildDate {
public:
    // The build day in the form of the language chosen at start-up.
    static wxString Text();

    // A day in the form of the language; English keeps the compiler's form.
    static wxString Format(const wxDateTime& day, wxLanguage language);

    // The compiler's date text, "Mmm dd yyyy"; invalid when it is not one.
    static wxDateTime Parse(const wxString& compilerDate);
};
