/*
 * Builds a login request: the target's MAC1, then a text part with user, password and the two
 * request flags, then the header. If the text part failed, Refuse makes Finish return false.
 */
#include "discovery/AuthPacket.h"

#include "discovery/NAS.h"
#include "discovery/TextPartWriter.h"

bool AuthPacket::Build(const uint8_t* localMac, const NAS& target, const wxString& user, const wxString& password,
                       bool shareRequest, bool ftpRequest)
{
    AppendBytes(target.mac1, MacSize);

    TextPartWriter text;
    text.Text("USERNAME", user);
    text.Text("PASSWORD", password);
    text.Flag("SHARE_REQ", shareRequest);
    text.Flag("FTP_REQ", ftpRequest);
    if (text.Failed())
        Refuse();
    AppendText(text.Content());
    return Finish(localMac);
}
