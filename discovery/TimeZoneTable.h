#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <ctime>

// One time zone the device can be set to. The texts go to the device as they
// are: displayName as TZCITY, zoneName as TZDATA, offsetText as TZVALUE.
struct TimeZoneInfo
{
    wxTimeSpan offset;       // from UTC; always equal to offsetText
    const char* displayName; // shown in English in every language
    const char* zoneName;    // empty where the device knows no identifier
    const char* offsetText;  // sign and four digits, "-1200" .. "+1300"
};

// The zones sorted by offset (never decreasing), then an end row whose texts
// are empty. Row numbers equal the entry numbers of the combo boxes that list
// the zones, so readers walk from row 0 up to the first empty display name.
extern const std::array<TimeZoneInfo, 93> TimeZoneTable;

// The text of a zone's combo-box entry, e.g. "(GMT-03:30) Newfoundland".
wxString TimeZoneEntryText(const TimeZoneInfo& zone);

// The entry texts of every zone row, in row order; the end row is not listed.
wxArrayString TimeZoneEntryTexts();

// The row for a UTC offset: the first row with exactly that offset, else the
// row before the first larger one (never below row 0), else the last zone row.
int FindTimeZoneRow(const wxTimeSpan& utcOffset);

// The row a device's zone text names when it is no offset or display name:
// the first row whose zone name equals it ("CET", "Europe/Minsk"), else, for
// an "Area/City" identifier, the first row whose display name lists the city
// ("Europe/Berlin" -> "Amsterdam,Berlin,..."); -1 when none does.
int FindTimeZoneRowByName(const wxString& text);

// The local clock's offset from UTC at the given moment, daylight saving
// included.
wxTimeSpan UtcOffsetAt(std::time_t moment);

// The row of the computer's present offset from UTC.
int FindLocalTimeZoneRow();
