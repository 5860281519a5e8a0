#include "discovery/AnswerFields.h"

#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/ValueForms.h"

#include <algorithm>
#include <cstring>

namespace AnswerFields
{

namespace
{

std::string Narrow(std::string_view value)
{
    return std::string(value);
}

void AssignDottedAt(wxString& target, const uint8_t* data, size_t offset)
{
    AssignDottedText(target, AddressFromBytes(data + offset));
}

void AssignHostName(wxString& target, const uint8_t* field)
{
    const uint8_t* end = std::find(field, field + HostNameFieldSize, 0);
    AssignNarrow(target, std::string_view(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field)));
}

uint8_t FlagByte(std::string_view value)
{
    return ReadFlag(value) ? 1 : 0;
}

} // namespace

void ReadMacAndStatus(const uint8_t* data, NAS& record)
{
    std::memcpy(record.mac1, data + 12, MacSize);
    record.status = data[18];
}

void ReadDiscoveryFixedPart(const uint8_t* data, NAS& record)
{
    ReadMacAndStatus(data, record);
    record.lan1Dhcp = data[19];
    AssignHostName(record.hostName, data + 20);
    AssignDottedAt(record.ip1, data, 36);
    AssignDottedAt(record.mask1, data, 40);
    AssignDottedAt(record.gateway1, data, 44);
    record.dnsFromDhcp = data[48];
    AssignDottedAt(record.dns1, data, 49);
    AssignDottedAt(record.dns2, data, 53);
}

void ReadNetworkFixedPart(const uint8_t* data, NAS& record)
{
    ReadMacAndStatus(data, record);
    record.lan1Dhcp = data[19];
    AssignHostName(record.hostName, data + 20);
    AssignDottedAt(record.ip1, data, 36);
    AssignDottedAt(record.mask1, data, 40);
    AssignDottedAt(record.gateway1, data, 44);
    AssignDottedAt(record.dns1, data, 48);
    AssignDottedAt(record.dns2, data, 52);
}

void DevId(NAS& record, std::string_view value) { record.SetDevID(value); }
void ModId(NAS& record, std::string_view value) { record.SetModID(value); }
void Url(NAS& record, std::string_view value) { record.SetURL(value); }
void Key(NAS& record, std::string_view value) { record.SetKey(value); }
void Error(NAS& record, std::string_view value) { record.SetError(value); }
void Ip2(NAS& record, std::string_view value) { record.SetIP2Addr(ReadDecimalAddress(value)); }

void Mac2(NAS& record, std::string_view value)
{
    uint8_t mac[MacSize];
    ReadMacPair(value, mac);
    record.SetMAC2(mac);
}

void Dhcp2(NAS& record, std::string_view value) { record.lan2Dhcp = FlagByte(value); }
void Mask2(NAS& record, std::string_view value) { record.SetMask2Addr(ReadDecimalAddress(value)); }
void Gateway2(NAS& record, std::string_view value) { record.SetGateway2Addr(ReadDecimalAddress(value)); }
void DeviceNum(NAS& record, std::string_view value) { record.deviceNum = static_cast<uint8_t>(ReadNumber(value)); }
void WebGuiPort(NAS& record, std::string_view value) { record.SetWebGUIPort(value); }

void DualPortMode(NAS& record, std::string_view value)
{
    record.dualPortMode = static_cast<uint8_t>(ReadNumber(value));
}

void DnsFromDhcp(NAS& record, std::string_view value) { record.dnsFromDhcp = FlagByte(value); }
void PppoeEnable(NAS& record, std::string_view value) { record.pppoeEnable = FlagByte(value); }
void PppoeIp(NAS& record, std::string_view value) { record.SetPPPoEIPAddr(ReadDecimalAddress(value)); }
void PppoeMask(NAS& record, std::string_view value) { record.SetPPPoEMaskAddr(ReadDecimalAddress(value)); }
void PppoeDns(NAS& record, std::string_view value) { record.SetPPPoEDNSAddr(ReadDecimalAddress(value)); }
void PppoeUser(NAS& record, std::string_view value) { record.SetPPPoEUser(Narrow(value)); }
void PppoePassword(NAS& record, std::string_view value) { record.SetPPPoEPassword(Narrow(value)); }
void HddExist(NAS& record, std::string_view value) { record.hddExist = FlagByte(value); }

void NasId(NAS& record, std::string_view value)
{
    uint8_t id[MacSize];
    ReadMacPair(value, id);
    record.SetNASID(id);
}

void HdAmount(NAS& record, std::string_view value) { record.hdAmount = ReadNumber(value); }
void TotalVolSize(NAS& record, std::string_view value) { record.SetTotalVolSize(NarrowToWide(value)); }
void TotalUsedSize(NAS& record, std::string_view value) { record.SetTotalUsedSize(NarrowToWide(value)); }
void FtpPort(NAS& record, std::string_view value) { record.ftpPort = static_cast<uint16_t>(ReadNumber(value)); }
void Disk1Size(NAS& record, std::string_view value) { record.SetDisk1Size(NarrowToWide(value)); }
void Disk2Size(NAS& record, std::string_view value) { record.SetDisk2Size(NarrowToWide(value)); }
void RaidType(NAS& record, std::string_view value) { record.SetRAIDType(NarrowToWide(value)); }
void Revision(NAS& record, std::string_view value) { record.SetRevision(NarrowToWide(value)); }
void IsWireless(NAS& record, std::string_view value) { record.isWireless = value == "Y" ? 1 : 0; }
void TimeZone(NAS& record, std::string_view value) { record.SetTZCity(NarrowToWide(value)); }
void PkgInstalled(NAS& record, std::string_view value) { record.SetPkgInstalled(ReadList(value)); }
void Customer(NAS& record, std::string_view value) { record.SetCustomer(NarrowToWide(value)); }
void BayNum(NAS& record, std::string_view value) { record.bayNum = ReadNumber(value); }
void InitHdd(NAS& record, std::string_view value) { record.initHdd = FlagByte(value); }
void Result(NAS& record, std::string_view value) { record.result = ReadNumber(value); }
void ReplaceShareList(NAS& record, std::string_view value) { record.SetShareList(ReadList(value)); }
void IsAdmin(NAS& record, std::string_view value) { record.isAdmin = value == "Yes" ? 1 : 0; }
void DevNode(NAS& record, std::string_view value) { record.SetDevNode(NarrowToWide(value)); }
void Disk(NAS& record, std::string_view value) { record.SetDisk(NarrowToWide(value)); }
void DiskInterface(NAS& record, std::string_view value) { record.SetInterface(NarrowToWide(value)); }
void FsType(NAS& record, std::string_view value) { record.SetFSType(NarrowToWide(value)); }

void AppendAddedUsers(NAS& record, std::string_view value)
{
    for (const wxString& entry : ReadList(value))
        record.AddUser(entry);
}

void AppendShareList(NAS& record, std::string_view value)
{
    for (const wxString& entry : ReadList(value))
        record.AddShare(entry);
}

} // namespace AnswerFields
