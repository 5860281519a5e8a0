/*
 * Chooses the program's language from the LANG file and applies it. The file's first line is
 * matched against a table of codes, and the LanguageFlags are set from the chosen language. The C
 * character type is switched to UTF-8 when the user's locale is not UTF-8, and a file-based
 * translations object is installed for the chosen catalog.
 */
#include "shell/LanguageSetup.h"

#include "shell/LanguageFlags.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/translation.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace {

struct LanguageRow {
    const char* code;
    LanguageSetup::Choice choice;
};

// Shared by ChooseLanguage (matching the file's code) and CatalogOf (matching the language); the
// catalog names are the folders under locale/.
const LanguageRow kLanguages[] = {
    { "de", { wxLANGUAGE_GERMAN, "de" } },
    { "nl", { wxLANGUAGE_DUTCH, "nl" } },
    { "fr", { wxLANGUAGE_FRENCH, "fr" } },
    { "da", { wxLANGUAGE_DANISH, "da" } },
    { "it", { wxLANGUAGE_ITALIAN, "it" } },
    { "zh_tw", { wxLANGUAGE_CHINESE_TRADITIONAL, "zh_TW" } },
    { "es", { wxLANGUAGE_SPANISH, "es" } },
    { "ru", { wxLANGUAGE_RUSSIAN, "ru" } },
};

const LanguageSetup::Choice kEnglish = { wxLANGUAGE_ENGLISH, "" };

struct FlagRow {
    wxLanguage language;
    bool* flag;
};

// Only these languages have a flag of their own; the others in the table get at most the
// long-label flag.
const FlagRow kOwnFlags[] = {
    { wxLANGUAGE_GERMAN, &LanguageFlags::german },
    { wxLANGUAGE_FRENCH, &LanguageFlags::french },
    { wxLANGUAGE_ITALIAN, &LanguageFlags::italian },
    { wxLANGUAGE_CHINESE_TRADITIONAL, &LanguageFlags::traditionalChinese },
    { wxLANGUAGE_RUSSIAN, &LanguageFlags::russian },
};

const wxLanguage kLongLabelLanguages[] = {
    wxLANGUAGE_GERMAN, wxLANGUAGE_DUTCH, wxLANGUAGE_FRENCH, wxLANGUAGE_DANISH,
    wxLANGUAGE_ITALIAN, wxLANGUAGE_SPANISH, wxLANGUAGE_RUSSIAN,
};

bool IsUtf8CharacterType()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

LanguageSetup::Choice LanguageSetup::ChooseLanguage(const wxString& firstLine)
{
    for (const LanguageRow& row : kLanguages) {
        if (firstLine == row.code)
            return row.choice;
    }
    return kEnglish;
}

wxString LanguageSetup::CatalogOf(wxLanguage language)
{
    for (const LanguageRow& row : kLanguages) {
        if (row.choice.language == language)
            return row.choice.catalog;
    }
    return wxString();
}

wxString LanguageSetup::ReadLanguageFile(const wxString& folder)
{
    const wxString path = folder + wxFILE_SEP_PATH + "LANG";
    if (!wxFileExists(path))
        return wxString();
    // An unreadable file means English, like a missing one, without a message.
    wxLogNull quiet;
    wxTextFile file(path);
    // wxConvAuto detects the file's encoding from a byte-order mark, so a file saved as UTF-8 or
    // UTF-16 reads alike.
    if (!file.Open(wxConvAuto()) || file.GetLineCount() == 0)
        return wxString();
    return file.GetFirstLine();
}

LanguageSetup::Choice LanguageSetup::Apply(const wxString& executableFolder)
{
    const Choice choice = ChooseLanguage(ReadLanguageFile(executableFolder));
    SetFlags(choice.language);
    EnsureUtf8CharacterType();
    InstallCatalogs(executableFolder, choice);
    return choice;
}

void LanguageSetup::EnsureUtf8CharacterType()
{
    // Takes the user's environment locale first; only the character type is then overridden, so
    // other categories such as number formats stay the user's.
    std::setlocale(LC_ALL, "");
    if (!IsUtf8CharacterType())
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

void LanguageSetup::SetFlags(wxLanguage language)
{
    LanguageFlags::Clear();
    LanguageFlags::language = language;
    for (const FlagRow& row : kOwnFlags) {
        if (row.language == language)
            *row.flag = true;
    }
    for (const wxLanguage longLabel : kLongLabelLanguages) {
        if (longLabel == language)
            LanguageFlags::longLabels = true;
    }
}

void LanguageSetup::InstallCatalogs(const wxString& executableFolder, const Choice& choice)
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(executableFolder + wxFILE_SEP_PATH + "locale");
    // wxTranslations::Set takes ownership of this object, as the object takes ownership of its
    // loader.
    auto* translations = new wxTranslations;
    translations->SetLoader(new wxFileTranslationsLoader);
    // English has no catalog, so its language is set as "en" and no catalog is added below; texts
    // then stay as written in the source.
    translations->SetLanguage(choice.catalog[0] ? wxString(choice.catalog) : wxString("en"));
    wxTranslations::Set(translations);
    if (choice.catalog[0])
        translations->AddCatalog("Lodestar");
}
