#pragma once

#include <wx/language.h>

// Set once at start-up from the LANG file; window layouts read them to place
// texts per language and to widen buttons for languages with long labels.
struct LanguageFlags {
    static bool german;
    static bool traditionalChinese;
    static bool french;
    static bool russian;
    static bool italian;
    static bool longLabels;
    // The language itself, for what the flags do not tell (such as date forms).
    static wxLanguage language;

    static void Clear();
};
