/*
 * Builds the port-1 network-settings request. The shared fixed part comes first, then a key=value
 * text part with optional PPPoE fields, the device's description fields and the DNS flag, then the
 * header via Finish.
 */
#include "discovery/ConfigNetworkPacket.h"

#include "discovery/NAS.h"
#include "discovery/PasswordCipher.h"

bool ConfigNetworkPacket::Build(const NAS& record, const uint8_t* localMac, TextPartWriter::Origin pppoeAccount)
{
    AppendNetworkFixedPart(record);

    TextPartWriter text;
    if (record.pppoeEnable) {
        PasswordCipher cipher;
        // A key that will not load refuses the request; the text is still written, but Finish then
        // returns false and nothing is sendable.
        if (!cipher.LoadKey(record.GetKey()))
            Refuse();
        text.Narrow("PPPoE_Enable", "1");
        text.Text("PPPoE_ID", record.GetPPPoEUser(), pppoeAccount);
        text.Secret("PPPoE_PW", record.GetPPPoEPassword(), cipher, pppoeAccount);
    }
    // The device's own description goes back to it as it came.
    text.Text("DEV_ID", record.GetDevID(), TextPartWriter::Origin::Reported);
    text.Text("MOD_ID", record.GetModID(), TextPartWriter::Origin::Reported);
    text.Text("URL", record.GetURL(), TextPartWriter::Origin::Reported);
    text.Text("ERROR", record.GetError(), TextPartWriter::Origin::Reported);
    text.Flag("DDNS", record.dnsFromDhcp);
    if (text.Failed())
        Refuse();
    AppendText(text.Content());
    return Finish(localMac);
}
