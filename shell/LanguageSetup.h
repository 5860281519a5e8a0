#pragma once

#include <wx/intl.h>
#include <wx/string.h>

// The program's language: the first line of the LANG file beside the
// executable picks one, the LanguageFlags follow it, and the "Lodestar"
// message catalog is loaded from locale/<catalog>/LC_MESSAGES beside it.
//
// The catalogs are loaded by an explicit language, not through the C
// library's locale, so they work on systems that have no locale for the
// language installed.
class LanguageSetup {
public:
    struct Choice {
        wxLanguage language;
        const char* catalog;  // folder under locale/, empty for English
    };

    // The language for the LANG file's first line (exact, case-sensitive);
    // English for anything else.
    static Choice ChooseLanguage(const wxString& firstLine);

    // The catalog folder of a language; empty for English and languages
    // without a catalog.
    static wxString CatalogOf(wxLanguage language);

    // The first line of <folder>/LANG; empty when the file is missing or empty.
    static wxString ReadLanguageFile(const wxString& folder);

    // Reads LANG in the folder, sets the LanguageFlags and installs the
    // catalogs of <folder>/locale for the chosen language. Returns the choice.
    static Choice Apply(const wxString& executableFolder);

    // Narrow text (file names, stored passwords) is converted through the C
    // library; without a UTF-8 character type non-ASCII text would be lost,
    // so C.UTF-8 is taken for LC_CTYPE when the user's locale is not UTF-8.
    static void EnsureUtf8CharacterType();

private:
    static void SetFlags(wxLanguage language);
    static void InstallCatalogs(const wxString& executableFolder, const Choice& choice);
};
