#pragma once

#include <cstdint>
#include <string_view>

class NAS;

// What the answers' fixed parts and text keys write into a device record.
// The parsers combine them into their own key tables.
namespace AnswerFields
{

// Fixed part of the discovery answer, bytes 12-56 (with the DNS-from-DHCP byte).
void ReadDiscoveryFixedPart(const uint8_t* data, NAS& record);

// Fixed part of the settings, network and wizard answers, bytes 12-55.
void ReadNetworkFixedPart(const uint8_t* data, NAS& record);

// MAC of port 1 and status, bytes 12-18, that every other answer starts with.
void ReadMacAndStatus(const uint8_t* data, NAS& record);

void DevId(NAS& record, std::string_view value);
void ModId(NAS& record, std::string_view value);
void Url(NAS& record, std::string_view value);
void Key(NAS& record, std::string_view value);
void Error(NAS& record, std::string_view value);
void Ip2(NAS& record, std::string_view value);
void Mac2(NAS& record, std::string_view value);
void Dhcp2(NAS& record, std::string_view value);
void Mask2(NAS& record, std::string_view value);
void Gateway2(NAS& record, std::string_view value);
void DeviceNum(NAS& record, std::string_view value);
void WebGuiPort(NAS& record, std::string_view value);
void DualPortMode(NAS& record, std::string_view value);
void DnsFromDhcp(NAS& record, std::string_view value);
void PppoeEnable(NAS& record, std::string_view value);
void PppoeIp(NAS& record, std::string_view value);
void PppoeMask(NAS& record, std::string_view value);
void PppoeDns(NAS& record, std::string_view value);
void PppoeUser(NAS& record, std::string_view value);
void PppoePassword(NAS& record, std::string_view value);
void HddExist(NAS& record, std::string_view value);
void NasId(NAS& record, std::string_view value);
void HdAmount(NAS& record, std::string_view value);
void TotalVolSize(NAS& record, std::string_view value);
void TotalUsedSize(NAS& record, std::string_view value);
void FtpPort(NAS& record, std::string_view value);
void Disk1Size(NAS& record, std::string_view value);
void Disk2Size(NAS& record, std::string_view value);
void RaidType(NAS& record, std::string_view value);
void Revision(NAS& record, std::string_view value);
void IsWireless(NAS& record, std::string_view value);
void TimeZone(NAS& record, std::string_view value);
void PkgInstalled(NAS& record, std::string_view value);
void Customer(NAS& record, std::string_view value);
void BayNum(NAS& record, std::string_view value);
void InitHdd(NAS& record, std::string_view value);
void Result(NAS& record, std::string_view value);
void ReplaceShareList(NAS& record, std::string_view value);
void IsAdmin(NAS& record, std::string_view value);
void DevNode(NAS& record, std::string_view value);
void Disk(NAS& record, std::string_view value);
void DiskInterface(NAS& record, std::string_view value);
void FsType(NAS& record, std::string_view value);
void AppendAddedUsers(NAS& record, std::string_view value);
void AppendShareList(NAS& record, std::string_view value);

} // namespace AnswerFields
