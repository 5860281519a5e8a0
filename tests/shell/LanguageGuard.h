#pragma once

#include "shell/LanguageFlags.h"

#include <wx/translation.h>

#include <clocale>
#include <string>

// Puts back, when it goes, what choosing a language changes for the whole
// process: the language flags, the C library's locale and the installed
// catalogs (tests run without any, in English). A test that switches the
// language holds one, so that the tests after it, in the same process, run
// as they would alone, whether it passed or failed.
class LanguageGuard {
public:
    struct State {
        bool german = LanguageFlags::german;
        bool traditionalChinese = LanguageFlags::traditionalChinese;
        bool french = LanguageFlags::french;
        bool russian = LanguageFlags::russian;
        bool italian = LanguageFlags::italian;
        bool longLabels = LanguageFlags::longLabels;
        wxLanguage language = LanguageFlags::language;
        std::string locale = std::setlocale(LC_ALL, nullptr);
        bool catalogs = wxTranslations::Get() != nullptr;

        bool operator==(const State& other) const
        {
            return german == other.german && traditionalChinese == other.traditionalChinese &&
                   french == other.french && russian == other.russian && italian == other.italian &&
                   longLabels == other.longLabels && language == other.language && locale == other.locale &&
                   catalogs == other.catalogs;
        }
        bool operator!=(const State& other) const { return !(*this == other); }

        // Catalogs installed since are removed, not replaced by earlier ones.
        void Restore() const
        {
            LanguageFlags::german = german;
            LanguageFlags::traditionalChinese = traditionalChinese;
            LanguageFlags::french = french;
            LanguageFlags::russian = russian;
            LanguageFlags::italian = italian;
            LanguageFlags::longLabels = longLabels;
            LanguageFlags::language = language;
            std::setlocale(LC_ALL, locale.c_str());
            if (!catalogs)
                wxTranslations::Set(nullptr);
        }
    };

    LanguageGuard() = default;
    ~LanguageGuard() { saved.Restore(); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    State saved;
};
