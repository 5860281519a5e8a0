#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

class NAS;

// The five values the Confirm page shows before the settings are applied,
// and whether they will erase the disks.
struct ConfirmSummary
{
    wxString serverName;
    wxString timeZone;
    wxString network;
    wxString passwordChange;
    wxString hddConfiguration;
    bool erasesDisks = false;

    static ConfirmSummary Of(const NAS& settings, const wxString& timeZoneText, bool passwordChangeRequested);
    // The device takes the computer's date and time with the settings.
    static void StampDateTime(NAS& settings, const wxDateTime& now);
};
