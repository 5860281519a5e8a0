/*
 * Tests BuildDate: Format writes a day in each language's own pattern, Parse reads only the
 * compiler's month-day-year text, and Text formats the build day in the language held by
 * LanguageFlags.
 */
#include "shell/BuildDate.h"

#include "shell/LanguageFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildDate, EachLanguageWritesTheDayInItsOwnForm)
{
    const wxDateTime day(5, wxDateTime::Mar, 2027);
    const struct {
        wxLanguage language;
        const char* text;
    } cases[] = {
        {wxLANGUAGE_ENGLISH, "Mar  5 2027"},
        {wxLANGUAGE_GERMAN, "05.03.2027"},
        {wxLANGUAGE_DUTCH, "05-03-2027"},
        {wxLANGUAGE_FRENCH, "05/03/2027"},
        {wxLANGUAGE_DANISH, "05.03.2027"},
        {wxLANGUAGE_ITALIAN, "05/03/2027"},
        {wxLANGUAGE_CHINESE_TRADITIONAL, "2027/03/05"},
        {wxLANGUAGE_SPANISH, "05/03/2027"},
        {wxLANGUAGE_RUSSIAN, "05.03.2027"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildDate::Format(day, c.language), c.text) << c.language;
}

TEST(BuildDate, ReadsTheCompilersDateAndRefusesOthers)
{
    EXPECT_EQ(BuildDate::Parse("Dec 12 2026"), wxDateTime(12, wxDateTime::Dec, 2026));
    EXPECT_EQ(BuildDate::Parse("Jan  5 2027"), wxDateTime(5, wxDateTime::Jan, 2027));
    // Two-digit years, unknown month names, impossible days and trailing characters all give an
    // invalid date rather than a guess.
    for (const char* odd : {"", "Dec 12 26", "Foo 12 2026", "Feb 30 2026", "12.12.2026!"})
        EXPECT_FALSE(BuildDate::Parse(odd).IsValid()) << odd;
}

TEST(BuildDate, TextFollowsTheChosenLanguage)
{
    LanguageFlags::Clear();
    const wxString english = BuildDate::Text();
    LanguageFlags::language = wxLANGUAGE_GERMAN;
    const wxString german = BuildDate::Text();
    LanguageFlags::Clear();
    // The German text must equal the English one parsed back and formatted in German, so both name
    // the same day; Clear runs before the checks so later tests start from English.
    EXPECT_EQ(german, BuildDate::Format(BuildDate::Parse(english), wxLANGUAGE_GERMAN));
    EXPECT_TRUE(german.Matches("??.??.????")) << german;
}

} // namespace
