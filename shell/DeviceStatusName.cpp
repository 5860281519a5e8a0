/*
 * Looks up a status code's translated name, range-checked against the status table.
 */
#include "shell/DeviceStatusName.h"

#include "discovery/NASStatus.h"

#include <wx/translation.h>

wxString DeviceStatusName(int status)
{
    if (status < 0 || status >= static_cast<int>(DeviceStatusCount))
        return {};
    return wxGetTranslation(DeviceStatusNames[status]);
}
