#include "wizard/ConfirmSummary.h"

#include "discovery/NAS.h"

#include <wx/translation.h>

ConfirmSummary ConfirmSummary::Of(const NAS& settings, const wxString& timeZoneText, bool passwordChangeRequested)
{
    ConfirmSummary summary;
    summary.serverName = settings.hostName;
    summary.timeZone = timeZoneText;
    summary.network = settings.lan1Dhcp ? _("DHCP") : _("Static IP");
    summary.passwordChange = passwordChangeRequested ? _("Yes") : _("No");
    const wxString raidType = settings.GetRAIDType();
    if (raidType == "Individual JBOD")
        summary.hddConfiguration = _("Individual Disks");
    else
        summary.hddConfiguration = raidType == NoVolumeChange ? _("None") : raidType;
    // Only a configuration that leaves the volume alone keeps the data. The
    // stored word is compared, not the shown one, which is translated.
    summary.erasesDisks = !raidType.empty() && raidType != NoVolumeChange;
    return summary;
}

void ConfirmSummary::StampDateTime(NAS& settings, const wxDateTime& now)
{
    settings.SetCurDate(now.Format("%Y-%m-%d"));
    settings.SetCurTime(now.Format("%H:%M:%S"));
}
