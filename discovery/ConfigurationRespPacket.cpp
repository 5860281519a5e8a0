/*
 * Parses the full-settings answer: a header check against the 44-byte fixed part, the network
 * fixed part into the record, then the text part applied through the key table.
 */
#include "discovery/ConfigurationRespPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/TextPartReader.h"

namespace
{

// Only keys named here reach the record. The PPPoE account is read back as PPPoE_UserID and
// PPPoE_PassWd, not as the PPPoE_ID and PPPoE_PW that the requests write, and the key arrives as
// KEY.
const KeyRule SettingsKeys[] = {
    {"DEV_ID", AnswerFields::DevId},
    {"MOD_ID", AnswerFields::ModId},
    {"URL", AnswerFields::Url},
    {"KEY", AnswerFields::Key},
    {"ERROR", AnswerFields::Error},
    {"IP_2", AnswerFields::Ip2},
    {"MAC_2", AnswerFields::Mac2},
    {"DHCP_2", AnswerFields::Dhcp2},
    {"Mask_2", AnswerFields::Mask2},
    {"Gateway_2", AnswerFields::Gateway2},
    {"DeviceNum", AnswerFields::DeviceNum},
    {"WebGUIPort", AnswerFields::WebGuiPort},
    {"DualPortMode", AnswerFields::DualPortMode},
    {"DDNS", AnswerFields::DnsFromDhcp},
    {"PPPoE_Enable", AnswerFields::PppoeEnable},
    {"PPPoE_IP", AnswerFields::PppoeIp},
    {"PPPoE_MASK", AnswerFields::PppoeMask},
    {"PPPoE_DNS", AnswerFields::PppoeDns},
    {"PPPoE_UserID", AnswerFields::PppoeUser},
    {"PPPoE_PassWd", AnswerFields::PppoePassword},
    {"isWireless", AnswerFields::IsWireless},
    {"NAS_ID", AnswerFields::NasId},
    {"revision", AnswerFields::Revision},
    {"TimeZone", AnswerFields::TimeZone},
};

} // namespace

bool ConfigurationRespPacket::Parse(const uint8_t* data, size_t count, NAS& record)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    AnswerFields::ReadNetworkFixedPart(data, record);
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), SettingsKeys, record);
    return true;
}
