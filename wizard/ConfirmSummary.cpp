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
    summary.hddConfiguration = raidType == "Individual JBOD" ? _("Individual Disks") : raidType;
    // Only a configuration that leaves the volume alone keeps the data.
    summary.erasesDisks = !summary.hddConfiguration.empty() && summary.hddConfiguration != _("None");
    return summary;
}

void ConfirmSummary::StampDateTime(NAS& settings, const wxDateTime& now)
{
    settings.SetCurDate(now.Format("%Y-%m-%d"));
    settings.SetCurTime(now.Format("%H:%M:%S"));
}
