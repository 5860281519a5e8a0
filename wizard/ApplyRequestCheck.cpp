/*
 * Returns the first reason a setup request cannot be sent. Every text taken from the settings is
 * tested with PasswordEntry::IsSendableText, in the order RequestTexts lists them, and the first
 * failure names its setting. Then the packet is built once to test that it fits.
 */
#include "wizard/ApplyRequestCheck.h"

#include "discovery/NAS.h"
#include "discovery/WIZ_ConfigPacket.h"
#include "wizard/PasswordEntry.h"

#include <wx/translation.h>

#include <vector>

namespace {

// The request's texts, named as the user knows them.
struct Setting
{
    const char* name;
    std::vector<wxString> values;
};

// The names are only marked for translation here and are translated when a message is made.
std::vector<Setting> RequestTexts(const NAS& settings)
{
    return {
        {wxTRANSLATE("HDD Configuration"),
         {settings.GetDevNode(), settings.GetDisk(), settings.GetInterface(), settings.GetFSType(),
          settings.GetRAIDType()}},
        {wxTRANSLATE("Timezone"), {settings.GetTZCity(), settings.GetTZData()}},
        {wxTRANSLATE("Date and time"), {settings.GetCurDate(), settings.GetCurTime()}},
        {wxTRANSLATE("Users"), settings.GetAddedUsers()},
        {wxTRANSLATE("Admin password"), {settings.GetAdminPW()}},
    };
}

} // namespace

wxString ApplyRequestCheck::Problem(const NAS& settings)
{
    for (const Setting& setting : RequestTexts(settings)) {
        for (const wxString& value : setting.values) {
            if (!PasswordEntry::IsSendableText(value))
                return wxString::Format(_("The setting \"%s\" contains a TAB, a line break or a character the "
                                          "device cannot take. Please change it and try again."),
                                        wxGetTranslation(setting.name));
        }
    }
    // The packet is built only to learn whether the settings fit; it is then dropped.
    const uint8_t anyMac[6] = {};
    WIZ_ConfigPacket packet;
    if (!packet.Build(settings, anyMac))
        return _("The settings are too long to be sent to the device. Please shorten them and try again.");
    return wxString();
}
