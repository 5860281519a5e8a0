/*
 * Parses the discovery answer. The length field must cover a 45-byte fixed part, one byte more
 * than the settings answers, which is read with its own discovery layout. The text part is then
 * applied through the largest key table, which adds disk, volume, port, wireless and package facts
 * to those the settings answers carry.
 */
#include "discovery/DiscoverRespPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/TextPartReader.h"

namespace
{

// PACKET_VER and IVOLUME are known to the protocol and carry nothing for
// the record, so they are ignored like unknown keys.
const KeyRule DiscoveryKeys[] = {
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
    {"PPPoE_Enable", AnswerFields::PppoeEnable},
    {"PPPoE_IP", AnswerFields::PppoeIp},
    {"PPPoE_MASK", AnswerFields::PppoeMask},
    {"PPPoE_DNS", AnswerFields::PppoeDns},
    {"PPPoE_UserID", AnswerFields::PppoeUser},
    {"PPPoE_PassWd", AnswerFields::PppoePassword},
    {"HDD_Exist", AnswerFields::HddExist},
    {"NAS_ID", AnswerFields::NasId},
    {"hdAmount", AnswerFields::HdAmount},
    {"totalVolSize", AnswerFields::TotalVolSize},
    {"totalUsedSize", AnswerFields::TotalUsedSize},
    {"ftpPort", AnswerFields::FtpPort},
    {"disk1Size", AnswerFields::Disk1Size},
    {"disk2Size", AnswerFields::Disk2Size},
    {"raidType", AnswerFields::RaidType},
    {"revision", AnswerFields::Revision},
    {"isWireless", AnswerFields::IsWireless},
    {"TimeZone", AnswerFields::TimeZone},
    {"pkgInstalled", AnswerFields::PkgInstalled},
    {"customer", AnswerFields::Customer},
    {"bayNum", AnswerFields::BayNum},
};

} // namespace

// The record is written only after the header check passes, so a short or overlong length field
// leaves it as it was.
bool DiscoverRespPacket::Parse(const uint8_t* data, size_t count, NAS& record)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    AnswerFields::ReadDiscoveryFixedPart(data, record);
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), DiscoveryKeys, record);
    return true;
}
