#pragma once

// Set once at start-up from the LANG file; window layouts read them to place
// texts per language and to widen buttons for languages with long labels.
struct LanguageFlags {
    static bool german;
    static bool traditionalChinese;
    static bool french;
    static bool russian;
    static bool italian;
    static bool longLabels;

    static void Clear();
};
