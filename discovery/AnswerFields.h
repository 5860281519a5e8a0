#pragma once

#include <cstdint>
#include <string_view>

class NAS;

// What the answers' fixed parts and text keys write into a device record.
// The parsers combine them into their own key tables. A friend of the
// record, so that values are written into its texts in place.
class AnswerFields
{
public:
    // Fixed part of the discovery answer, bytes 12-56 (with the DNS-from-DHCP byte).
    static void ReadDiscoveryFixedPart(const uint8_t* data, NAS& record);

    // Fixed part of the settings, network and wizard answers, bytes 12-55.
    static void ReadNetworkFixedPart(const uint8_t* data, NAS& record);

    // MAC of port 1 and status, bytes 12-18, that every other answer starts with.
    static void ReadMacAndStatus(const uint8_t* data, NAS& record);

private:
    static void ReadPortOne(const uint8_t* data, NAS& record);

public:

    static void DevId(NAS& record, std::string_view value);
    static void ModId(NAS& record, std::string_view value);
    static void Url(NAS& record, std::string_view value);
    static void Key(NAS& record, std::string_view value);
    static void Error(NAS& record, std::string_view value);
    static void Ip2(NAS& record, std::string_view value);
    static void Mac2(NAS& record, std::string_view value);
    static void Dhcp2(NAS& record, std::string_view value);
    static void Mask2(NAS& record, std::string_view value);
    static void Gateway2(NAS& record, std::string_view value);
    static void DeviceNum(NAS& record, std::string_view value);
    static void WebGuiPort(NAS& record, std::string_view value);
    static void DualPortMode(NAS& record, std::string_view value);
    static void DnsFromDhcp(NAS& record, std::string_view value);
    static void PppoeEnable(NAS& record, std::string_view value);
    static void PppoeIp(NAS& record, std::string_view value);
    static void PppoeMask(NAS& record, std::string_view value);
    static void PppoeDns(NAS& record, std::string_view value);
    static void PppoeUser(NAS& record, std::string_view value);
    static void PppoePassword(NAS& record, std::string_view value);
    static void HddExist(NAS& record, std::string_view value);
    static void NasId(NAS& record, std::string_view value);
    static void HdAmount(NAS& record, std::string_view value);
    static void TotalVolSize(NAS& record, std::string_view value);
    static void TotalUsedSize(NAS& record, std::string_view value);
    static void FtpPort(NAS& record, std::string_view value);
    static void Disk1Size(NAS& record, std::string_view value);
    static void Disk2Size(NAS& record, std::string_view value);
    static void RaidType(NAS& record, std::string_view value);
    static void Revision(NAS& record, std::string_view value);
    static void IsWireless(NAS& record, std::string_view value);
    static void TimeZone(NAS& record, std::string_view value);
    static void PkgInstalled(NAS& record, std::string_view value);
    static void Customer(NAS& record, std::string_view value);
    static void BayNum(NAS& record, std::string_view value);
    static void InitHdd(NAS& record, std::string_view value);
    static void Result(NAS& record, std::string_view value);
    static void ReplaceShareList(NAS& record, std::string_view value);
    static void IsAdmin(NAS& record, std::string_view value);
    static void DevNode(NAS& record, std::string_view value);
    static void Disk(NAS& record, std::string_view value);
    static void DiskInterface(NAS& record, std::string_view value);
    static void FsType(NAS& record, std::string_view value);
    static void AppendAddedUsers(NAS& record, std::string_view value);
    static void AppendShareList(NAS& record, std::string_view value);
};
