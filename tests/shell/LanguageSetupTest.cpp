/*
 * Tests LanguageSetup. Apply reads the first line of a LANG file in the given folder, sets
 * LanguageFlags and returns the chosen language, and installs the matching translations when
 * locale/ holds catalogs. Codes must match exactly, in lower case with no trailing space, or the
 * choice is English. A missing or empty file also means English, while a leading byte-order mark
 * and CRLF are accepted. Each test runs in a TempHome, and TearDown removes installed catalogs,
 * clears the flags and resets the C locale so that cases do not leak.
 */
#include "shell/LanguageSetup.h"

#include "platform/ExecutableDir.h"
#include "shell/LanguageFlags.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/translation.h>

#include <clocale>
#include <cstring>
#include <unistd.h>

namespace {

struct LanguageCase {
    const char* line;
    wxLanguage language;
    bool german, traditionalChinese, french, russian, italian, longLabels;
};

// Each row gives a first line and the language and flags it must yield; longLabels is set for
// every listed language except Traditional Chinese and English.
const LanguageCase kCases[] = {
    { "de", wxLANGUAGE_GERMAN, true, false, false, false, false, true },
    { "nl", wxLANGUAGE_DUTCH, false, false, false, false, false, true },
    { "fr", wxLANGUAGE_FRENCH, false, false, true, false, false, true },
    { "da", wxLANGUAGE_DANISH, false, false, false, false, false, true },
    { "it", wxLANGUAGE_ITALIAN, false, false, false, false, true, true },
    { "zh_tw", wxLANGUAGE_CHINESE_TRADITIONAL, false, true, false, false, false, false },
    { "es", wxLANGUAGE_SPANISH, false, false, false, false, false, true },
    { "ru", wxLANGUAGE_RUSSIAN, false, false, false, true, false, true },
    { "DE", wxLANGUAGE_ENGLISH, false, false, false, false, false, false },
    { "de ", wxLANGUAGE_ENGLISH, false, false, false, false, false, false },
    { "zh_TW", wxLANGUAGE_ENGLISH, false, false, false, false, false, false },
    { "en", wxLANGUAGE_ENGLISH, false, false, false, false, false, false },
    { "", wxLANGUAGE_ENGLISH, false, false, false, false, false, false },
};

// A folder laid out like the executable's: LANG, and locale/ pointing at the
// catalogs the build made beside this test binary.
class LanguageSetupTest : public ::testing::Test {
protected:
    void WriteLang(const char* text) const
    {
        wxFFile file(home.Path() + "/LANG", "wb");
        file.Write(text, std::strlen(text));
    }

    void LinkCatalogs() const
    {
        // The link points at the catalogs built beside the test binary, so Apply finds them under
        // the folder it is given.
        ASSERT_EQ(symlink((ExecutableDir() + "/locale").c_str(), (home.Path() + "/locale").fn_str()), 0);
    }

    void TearDown() override
    {
        wxTranslations::Set(nullptr);
        LanguageFlags::Clear();
        std::setlocale(LC_ALL, "C.UTF-8");
    }

    TempHome home;
};

TEST_F(LanguageSetupTest, FirstLineChoosesLanguageAndFlags)
{
    for (const LanguageCase& c : kCases) {
        // A second line of de follows each code, so a case passes only if Apply reads the first
        // line alone.
        WriteLang((std::string(c.line) + "\nde\n").c_str());
        const LanguageSetup::Choice choice = LanguageSetup::Apply(home.Path());
        EXPECT_EQ(choice.language, c.language) << c.line;
        EXPECT_EQ(LanguageFlags::german, c.german) << c.line;
        EXPECT_EQ(LanguageFlags::traditionalChinese, c.traditionalChinese) << c.line;
        EXPECT_EQ(LanguageFlags::french, c.french) << c.line;
        EXPECT_EQ(LanguageFlags::russian, c.russian) << c.line;
        EXPECT_EQ(LanguageFlags::italian, c.italian) << c.line;
        EXPECT_EQ(LanguageFlags::longLabels, c.longLabels) << c.line;
        EXPECT_EQ(LanguageFlags::language, c.language) << c.line;
    }
}

TEST_F(LanguageSetupTest, MissingOrOddFilesMeanEnglish)
{
    EXPECT_EQ(LanguageSetup::Apply(home.Path()).language, wxLANGUAGE_ENGLISH);
    WriteLang("");
    EXPECT_EQ(LanguageSetup::Apply(home.Path()).language, wxLANGUAGE_ENGLISH);
    WriteLang("\xEF\xBB\xBF" "de\r\n");
    EXPECT_EQ(LanguageSetup::Apply(home.Path()).language, wxLANGUAGE_GERMAN) << "BOM and CRLF";
    EXPECT_TRUE(LanguageFlags::german);
}

TEST_F(LanguageSetupTest, GermanCatalogLoadsWithoutAGermanSystemLocale)
{
    WriteLang("de\n");
    LinkCatalogs();
    // The German strings can only come from the catalog that Apply installs.
    LanguageSetup::Apply(home.Path());
    EXPECT_EQ(wxGetTranslation("Cancel"), "Abbrechen");
    EXPECT_EQ(wxGetTranslation("Incorrect password."), wxString::FromUTF8("Falsches Kennwort."));
    EXPECT_EQ(wxGetTranslation("The NAS is not responding. Please check on it."),
              wxString::FromUTF8("Das NAS antwortet nicht. Bitte überprüfen Sie es."));
}

TEST_F(LanguageSetupTest, EveryCodeFindsItsCatalog)
{
    LinkCatalogs();
    const struct {
        const char* line;
        const char* cancel;
    } cases[] = {
        { "de", "Abbrechen" }, { "nl", "Annuleren" }, { "fr", "Annuler" }, { "da", "Annuller" },
        { "it", "Annulla" }, { "zh_tw", "取消" }, { "es", "Cancelar" }, { "ru", "Отмена" },
        { "en", "Cancel" },
    };
    for (const auto& c : cases) {
        WriteLang((std::string(c.line) + "\n").c_str());
        // Codes are applied one after another in one process, and each must still give its own
        // translation of Cancel.
        LanguageSetup::Apply(home.Path());
        EXPECT_EQ(wxGetTranslation("Cancel"), wxString::FromUTF8(c.cancel)) << c.line;
    }
}

TEST_F(LanguageSetupTest, EveryLanguageHasItsHelpPages)
{
    for (const LanguageCase& c : kCases) {
        // Languages without a catalog name are skipped; each other one must have an index page
        // named after its catalog in both help folders.
        const wxString catalog = LanguageSetup::CatalogOf(c.language);
        if (catalog.empty())
            continue;
        for (const char* folder : {"/hlp/", "/hlpNew/"})
            EXPECT_TRUE(wxFileExists(ExecutableDir() + folder + "index." + catalog + ".html")) << folder << catalog;
    }
}

TEST_F(LanguageSetupTest, NarrowConversionHandlesNonAsciiUnderPlainCLocale)
{
    const wxString saved = wxGetenv("LC_ALL");
    wxSetEnv("LC_ALL", "C");
    // EnsureUtf8CharacterType runs under LC_ALL=C, and the environment is restored right after, so
    // the check below depends only on what the call set.
    LanguageSetup::EnsureUtf8CharacterType();
    wxSetEnv("LC_ALL", saved);
    const wxString text = wxString::FromUTF8("Größe");
    // wxConvLibc converts through the C library's locale, so the expected narrow bytes and the
    // round trip show that a UTF-8 character type is in effect.
    const wxCharBuffer narrow = text.mb_str(wxConvLibc);
    EXPECT_STREQ(narrow.data(), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(wxString(narrow, wxConvLibc), text);
}

} // namespace
