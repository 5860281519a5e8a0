/*
 * Parses the compiler's __DATE__ text and writes it in the date form of the start-up language;
 * languages not listed get an English month-name form.
 */
#include "shell/BuildDate.h"

#include "shell/LanguageFlags.h"

namespace {

struct DateForm {
    wxLanguage language;
    const char* format;
};

const DateForm DateForms[] = {
    {wxLANGUAGE_GERMAN, "%d.%m.%Y"},
    {wxLANGUAGE_DUTCH, "%d-%m-%Y"},
    {wxLANGUAGE_FRENCH, "%d/%m/%Y"},
    {wxLANGUAGE_DANISH, "%d.%m.%Y"},
    {wxLANGUAGE_ITALIAN, "%d/%m/%Y"},
    {wxLANGUAGE_CHINESE_TRADITIONAL, "%Y/%m/%d"},
    {wxLANGUAGE_SPANISH, "%d/%m/%Y"},
    {wxLANGUAGE_RUSSIAN, "%d.%m.%Y"},
};

const char* const MonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

wxString BuildDate::Text()
{
    const wxDateTime day = Parse(__DATE__);
    // An unparsable __DATE__ is shown exactly as the compiler wrote it.
    return day.IsValid() ? Format(day, LanguageFlags::language) : wxString(__DATE__);
}

wxString BuildDate::Format(const wxDateTime& day, wxLanguage language)
{
    for (const DateForm& form : DateForms)
        if (form.language == language)
            return day.Format(form.format);
    // GetMonth counts from 0, so it indexes the abbreviations directly; "%2d" pads the fifth of
    // March to "Mar  5" before the year.
    return wxString::Format("%s %2d %d", MonthAbbreviations[day.GetMonth()], day.GetDay(), day.GetYear());
}

wxDateTime BuildDate::Parse(const wxString& compilerDate)
{
    long day = 0, year = 0;
    const wxString month = compilerDate.Left(3);
    // __DATE__ pads a one-digit day with a space, so the two-character day field is trimmed on its
    // left before ToLong; the year starts at offset 7.
    if (compilerDate.length() != 11 || !compilerDate.Mid(4, 2).Trim(false).ToLong(&day) ||
        !compilerDate.Mid(7).ToLong(&year))
        return wxDateTime();
    // The date is valid only when the month is known and the day exists in it: "Feb 30" gives an
    // invalid date.
    for (int m = 0; m < 12; ++m)
        if (month == MonthAbbreviations[m] && day >= 1 && day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(m), int(year)))
            return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(m), int(year));
    return wxDateTime();
}
