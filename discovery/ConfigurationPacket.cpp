/*
 * Builds the full-settings request from two records: the current device supplies its present
 * address and the key, and the edit copy supplies every new setting and the MAC. Binary fields
 * come first, in a fixed order, then a key=value text part whose passwords are encrypted with the
 * current device's key. A key that will not load, or a failed text write, refuses the request, so
 * Finish returns false and nothing is sent.
 */
#include "discovery/ConfigurationPacket.h"

#include "discovery/NAS.h"
#include "discovery/PasswordCipher.h"
#include "discovery/TextPartWriter.h"

namespace
{

// Models whose settings carry no PPPoE fields.
const char* const ModelsWithoutPPPoE[] = {"Avocet-32", "Gull-4"};

// Model IDs are compared exactly, and any model not in the list takes the PPPoE fields.
bool TakesPPPoE(const wxString& modId)
{
    for (const char* model : ModelsWithoutPPPoE) {
        if (modId == model)
            return false;
    }
    return true;
}

} // namespace

bool ConfigurationPacket::Build(const NAS& current, const uint8_t* localMac, const NAS& edit)
{
    AppendBytes(edit.mac1, MacSize);
    // The request goes to the address the device has now; the new one follows after the settings
    // flags.
    AppendAddress(current.ip1);
    AppendByte(edit.lan1Dhcp);
    AppendHostName(edit.hostName);
    AppendAddress(edit.ip1);
    AppendAddress(edit.mask1);
    AppendAddress(edit.gateway1);
    AppendByte(edit.dnsFromDhcp);
    AppendAddress(edit.dns1);
    AppendAddress(edit.dns2);

    PasswordCipher cipher;
    if (!cipher.LoadKey(current.GetKey()))
        Refuse();

    TextPartWriter text;
    text.Address("IP_2", edit.GetIP2());
    text.Narrow("MAC_2", "0@0");
    text.Flag("DHCP_2", edit.lan2Dhcp);
    text.Address("Mask_2", edit.GetMask2());
    text.Address("Gateway_2", edit.GetGateway2());
    text.Number("DeviceNum", edit.deviceNum);
    text.Text("WebGUIPort", edit.GetWebGUIPort(), TextPartWriter::Origin::Reported);
    text.Number("DualPortMode", edit.dualPortMode);
    if (TakesPPPoE(edit.GetModID())) {
        // With PPPoE off the dialog leaves the device's own account as it was.
        const auto origin = edit.pppoeEnable ? TextPartWriter::Origin::Typed : TextPartWriter::Origin::Reported;
        text.Flag("PPPoE_Enable", edit.pppoeEnable);
        text.Text("PPPoE_ID", edit.GetPPPoEUser(), origin);
        text.Secret("PPPoE_PW", edit.GetPPPoEPassword(), cipher, origin);
    }
    text.EmptyField();
    text.Text("TZCITY", edit.GetTZCity());
    text.Text("TZDATA", edit.GetTZData());
    text.Text("TZVALUE", edit.GetTZValue());
    text.Text("CURDATE", edit.GetCurDate());
    text.Text("CURTIME", edit.GetCurTime());
    text.Narrow("VOL_FSTYPE", "");
    text.Narrow("VOL_RAIDTYPE", "");
    text.Narrow("VOL_DISK", "");
    // The login password is encrypted with the same cipher as the PPPoE password, so one key
    // failure affects both.
    text.Secret("PASS", edit.GetLoginPassword(), cipher);
    if (text.Failed())
        Refuse();
    AppendText(text.Content());
    return Finish(localMac);
}
