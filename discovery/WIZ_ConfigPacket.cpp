/*
 * Builds the wizard's request: the network fixed part, then one text part of every field the
 * wizard sets.
 */
#include "discovery/WIZ_ConfigPacket.h"

#include "discovery/NAS.h"
#include "discovery/TextPartWriter.h"

bool WIZ_ConfigPacket::Build(const NAS& record, const uint8_t* localMac)
{
    AppendNetworkFixedPart(record);

    TextPartWriter text;
    // The text part starts with an empty field, so it begins with a TAB.
    text.EmptyField();
    // Disk fields are sent only when a device node is set. Users and the admin password are sent
    // only when non-empty.
    if (!record.GetDevNode().empty()) {
        text.Text("DEVNODE", record.GetDevNode());
        text.Text("DISK", record.GetDisk());
        text.Text("INTERFACE", record.GetInterface());
        text.Text("FSTYPE", record.GetFSType());
        text.Text("RAIDTYPE", record.GetRAIDType());
    }
    text.Text("TZCITY", record.GetTZCity());
    text.Text("TZDATA", record.GetTZData());
    text.Text("CURDATE", record.GetCurDate());
    text.Text("CURTIME", record.GetCurTime());
    if (!record.GetAddedUsers().empty())
        text.List("AddedUsers", record.GetAddedUsers());
    if (!record.GetAdminPW().empty())
        text.Text("ADMIN_PW", record.GetAdminPW());
    // Refusing does not skip the rest. The text is still appended and Finish still decides the
    // result.
    if (text.Failed())
        Refuse();
    AppendText(text.Content());
    return Finish(localMac);
}
