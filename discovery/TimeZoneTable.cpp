/*
 * Holds the fixed list of zones the device accepts and the lookups that map an offset, a zone
 * identifier or the local clock to a row of that list. Every lookup walks from row 0 and stops at
 * the end row, whose display name is empty, rather than at the array's size. FindTimeZoneRow
 * depends on the rows being in non-decreasing offset order. The name lookup tries exact zone names
 * first and then city names taken from the display names.
 */
#include "discovery/TimeZoneTable.h"

#include <time.h>

#include <algorithm>
#include <functional>

namespace {

int DigitPair(const char* digits)
{
    // Expects two ASCII digits and does no checking, because it is only given the literal offsets
    // of this table.
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

// "+0530" or "-0330": a sign, two digits of hours and two of minutes.
wxTimeSpan OffsetOf(const char* offsetText)
{
    const int sign = offsetText[0] == '-' ? -1 : 1;
    // The sign applies to both hours and minutes, so "-0330" gives -3 h -30 min, a span of -3:30
    // rather than -2:30.
    return wxTimeSpan(sign * DigitPair(offsetText + 1), sign * DigitPair(offsetText + 3));
}

TimeZoneInfo Zone(const char* offsetText, const char* displayName, const char* zoneName)
{
    return {OffsetOf(offsetText), displayName, zoneName, offsetText};
}

bool IsEndRow(const TimeZoneInfo& zone)
{
    return zone.displayName[0] == '\0';
}

} // namespace

// The last row is the end marker. Its 99-hour offset is never compared, because every walk stops
// at its empty display name first.
const std::array<TimeZoneInfo, 93> TimeZoneTable = {{
    Zone("-1200", "Eniwetok,Kwajalein", ""),
    Zone("-1100", "Midway Island,Samoa", ""),
    Zone("-1000", "Hawaii", ""),
    Zone("-0900", "Alaska", "US/Alaska"),
    Zone("-0800", "Pacific Time (US & Canada)", "PST8PDT"),
    Zone("-0800", "Tijuana,Baja California", "Mexico/BajaNorte"),
    Zone("-0700", "Mountain Time (US & Canada)", "MST7MDT"),
    Zone("-0700", "Arizona", ""),
    Zone("-0700", "Chihuahua,La Paz,Mazatlan", "Mexico/BajaSur"),
    Zone("-0700", "Arizona", ""),
    Zone("-0600", "Central America", ""),
    Zone("-0600", "Central Time (US & Canada)", "CST6CDT"),
    Zone("-0600", "Mexico City,Mounterry,Guadalajara", "Mexico/General"),
    Zone("-0600", "Saskatchewan", ""),
    Zone("-0500", "Indiana (East)", ""),
    Zone("-0500", "Eastern Time (US & Canada)", "EST5EDT"),
    Zone("-0500", "Santa Fe de Bogota,Lima,Quito,Rio Branco", ""),
    Zone("-0430", "Caracas", ""),
    Zone("-0400", "Atlantic Time (Canada)", "Canada/Atlantic"),
    Zone("-0400", "La Poz,San Juan", ""),
    Zone("-0400", "Santiago", "Chile/Continental"),
    Zone("-0400", "Asuncion", "America/Asuncion"),
    Zone("-0400", "Manaus,Georgetown", ""),
    Zone("-0330", "Newfoundland", "Canada/Newfoundland"),
    Zone("-0300", "Brasilia", "Brazil/East"),
    Zone("-0300", "Buenos Aires", "America/Argentina/Buenos_Aires"),
    Zone("-0300", "Greenland", ""),
    Zone("-0300", "Montevideo", "America/Montevideo"),
    Zone("-0200", "Mid-Atlantic", ""),
    Zone("-0100", "Azores", "Atlantic/Azores"),
    Zone("-0100", "Cape Verde Is.", ""),
    Zone("+0000", "Casablanca", ""),
    Zone("+0000", "Dublin,Edinburgh,Lisbon,London", "WET"),
    Zone("+0000", "Mengteweiya,Reykjavik", ""),
    Zone("+0100", "Central,West Africa", ""),
    Zone("+0100", "Brussels,Copenhagen,Madrid,Paris", "CET"),
    Zone("+0100", "Budapest,Belgrade,Bratislava,Ljubljana,Prague", "CET"),
    Zone("+0100", "Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna", "CET"),
    Zone("+0100", "Sarajevo,Skopje,Warsaw,Zagreb", "CET"),
    Zone("+0200", "Amman", "Asia/Amman"),
    Zone("+0200", "Beirut", "Asia/Beirut"),
    Zone("+0200", "Minsk", "Europe/Minsk"),
    Zone("+0200", "Harare,Pitori", ""),
    Zone("+0200", "Jerusalem", "Asia/Jerusalem"),
    Zone("+0200", "Cairo", "Africa/Cairo"),
    Zone("+0200", "Athens,Bucharest,Istanbul", "EET"),
    Zone("+0200", "Windhoek", "Africa/Windhoek"),
    Zone("+0200", "Helsinki,Kiev,Riga,Sofia,Tallinn,Vilnius", "EET"),
    Zone("+0300", "Baghdad", ""),
    Zone("+0300", "Nairobi", ""),
    Zone("+0300", "Kuwait,Riyadh", ""),
    Zone("+0300", "Tbilisi", ""),
    Zone("+0300", "Moscow,Saint Petersburg,Volgograd", "Europe/Moscow"),
    Zone("+0300", "Tehran", "Iran"),
    Zone("+0400", "Baku", "Asia/Baku"),
    Zone("+0400", "Abu Dhabi,Muscat,Tbilisi,Kazanl", ""),
    Zone("+0400", "Yerevan", "Asia/Yerevan"),
    Zone("+0400", "Louis port", "Indian/Mauritius"),
    Zone("+0430", "Kabul", ""),
    Zone("+0500", "Ekaterinburg", "Asia/Yekaterinburg"),
    Zone("+0500", "Islamabad,Karachi", ""),
    Zone("+0500", "Tashkent", ""),
    Zone("+0530", "Chennai,Kolkata,Mumbai,New Delhi", ""),
    Zone("+0530", "Colombo", ""),
    Zone("+0545", "Kathmandu", ""),
    Zone("+0600", "Novosibirsk", "Asia/Novosibirsk"),
    Zone("+0600", "Almaty,Astana,Dhaka", ""),
    Zone("+0630", "Yangon (Rangoon)", ""),
    Zone("+0700", "Krasnoyarsk", "Aska/Krasnoyask"),
    Zone("+0700", "Bangkok,Jakarta,Hanoi", ""),
    Zone("+0800", "Beijing,Chongqing,Hong Kong,Urumqi", ""),
    Zone("+0800", "Taipei", ""),
    Zone("+0800", "Irkutsk", "Asia/Irkutsk"),
    Zone("+0800", "Ulan Bator", ""),
    Zone("+0800", "Singapore", ""),
    Zone("+0800", "Perth", "Australia/West"),
    Zone("+0900", "Tokyo,Osaka,Hokkaido", ""),
    Zone("+0900", "Yakutsk", "Asia/Yakutsk"),
    Zone("+0900", "Seoul", ""),
    Zone("+0930", "Adelaide", "Australia/Adelaide"),
    Zone("+0930", "Darwin", ""),
    Zone("+1000", "Brisbane", ""),
    Zone("+1000", "Canberra,Melbourne,Sydney", "Australia/NSW"),
    Zone("+1000", "Vladivostok", "Asia/Vladivostok"),
    Zone("+1000", "Hobart", "Australia/Tasmania"),
    Zone("+1000", "Guam,Port Moresby", ""),
    Zone("+1100", "Solomon Is.,New Caledonia", ""),
    Zone("+1100", "Magadan", "Asia/Magadan"),
    Zone("+1200", "Petropavlovsk-Kamchatsky", "Asia/Kamchatka"),
    Zone("+1200", "Fiji,Marshall Is.", ""),
    Zone("+1200", "Wellington,Auckland", "Pacific/Auckland"),
    Zone("+1300", "Nuku'alofa", ""),
    {wxTimeSpan::Hours(99), "", "", ""},
}};

wxString TimeZoneEntryText(const TimeZoneInfo& zone)
{
    // A negative span formats with its own minus sign.
    const wxString prefix = zone.offset.IsNegative() ? "(GMT" : "(GMT+";
    // "+0530" formats as "(GMT+05:30)", "-0330" as "(GMT-03:30)", and "+0000" as "(GMT+00:00)".
    return prefix + zone.offset.Format("%H:%M") + ") " + zone.displayName;
}

wxArrayString TimeZoneEntryTexts()
{
    wxArrayString entries;
    for (const TimeZoneInfo& zone : TimeZoneTable) {
        if (IsEndRow(zone))
            break;
        entries.Add(TimeZoneEntryText(zone));
    }
    return entries;
}

int FindTimeZoneRow(const wxTimeSpan& utcOffset)
{
    const wxLongLong wanted = utcOffset.GetValue();
    int row = 0;
    // The end row is tested before its offset is read, so the loop compares only real zone rows.
    for (; !IsEndRow(TimeZoneTable[row]); ++row) {
        const wxLongLong offset = TimeZoneTable[row].offset.GetValue();
        if (offset == wanted)
            return row;
        // The offset falls between two rows, so the lower one is taken. For +03:45 the first
        // larger row is Baku at +0400, and the Tehran row before it is returned. For -13:00 row 0
        // is already larger, and std::max keeps the result at 0.
        if (offset > wanted)
            return std::max(row - 1, 0);
    }
    // Every zone offset is smaller, for example +14:00, so the row before the end row is returned,
    // which is the last zone.
    return row - 1;
}

namespace {

bool DisplayNameListsCity(const TimeZoneInfo& zone, const wxString& city)
{
    // With '\0' as the escape character, no character escapes a comma. Each comma-separated name
    // is compared whole and exactly, so "Kiev" does not match "Kievskaya".
    for (const wxString& listed : wxSplit(zone.displayName, ',', '\0')) {
        if (listed == city)
            return true;
    }
    return false;
}

int FindRow(const std::function<bool(const TimeZoneInfo&)>& matches)
{
    for (int row = 0; !IsEndRow(TimeZoneTable[row]); ++row) {
        if (matches(TimeZoneTable[row]))
            return row;
    }
    return -1;
}

} // namespace

int FindTimeZoneRowByName(const wxString& text)
{
    // Many rows have an empty zone name, so an empty text would otherwise match the first of them.
    if (text.empty())
        return -1;
    const int row = FindRow([&](const TimeZoneInfo& zone) { return text == zone.zoneName; });
    // An exact zone-name match wins. A text with no '/' has no city to fall back on.
    if (row >= 0 || !text.Contains("/"))
        return row;
    // Only the part after the last '/' is used, and its underscores become spaces.
    // "America/Argentina/Buenos_Aires" would give "Buenos Aires", but that identifier already
    // matched by zone name above.
    wxString city = text.AfterLast('/');
    city.Replace("_", " ");
    return FindRow([&](const TimeZoneInfo& zone) { return DisplayNameListsCity(zone, city); });
}

wxTimeSpan UtcOffsetAt(std::time_t moment)
{
    // Pick up the zone as it stands now, not as it stood at the first call.
    tzset();
    std::tm local{};
    // If the moment cannot be converted, the offset is zero.
    if (localtime_r(&moment, &local) == nullptr)
        return wxTimeSpan();
    // tm_gmtoff is seconds east of UTC, so +19800 becomes +5:30.
    return wxTimeSpan::Seconds(local.tm_gmtoff);
}

int FindLocalTimeZoneRow()
{
    return FindTimeZoneRow(UtcOffsetAt(std::time(nullptr)));
}
