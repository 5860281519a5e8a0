/*
 * Writes the parts of a device's answer into a NAS record. The fixed-position readers take byte
 * offsets in the received packet, and each one-line setter converts one text value and stores it
 * in one record field. ReadDiscoveryFixedPart and ReadNetworkFixedPart share ReadPortOne, which
 * begins with ReadMacAndStatus; the two forms differ only from byte 48 on. Flags become 0 or 1,
 * numbers are narrowed by a cast, addresses go through the record's setters, and lists are either
 * replaced or appended to.
 */
#include "discovery/AnswerFields.h"

#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/ValueForms.h"

#include <algorithm>
#include <cstring>

namespace
{

// Reads the four bytes at data + offset as one address and stores its dotted text, e.g. offset 36
// reads bytes 36-39.
void AssignDottedAt(wxString& target, const uint8_t* data, size_t offset)
{
    AssignDottedText(target, AddressFromBytes(data + offset));
}

// The name ends at the first zero byte, or at the field's end when there is none, so a full field
// still yields HostNameFieldSize characters.
void AssignHostName(wxString& target, const uint8_t* field)
{
    const uint8_t* end = std::find(field, field + HostNameFieldSize, 0);
    AssignNarrow(target, std::string_view(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field)));
}

uint8_t FlagByte(std::string_view value)
{
    return ReadFlag(value) ? 1 : 0;
}

// A list with no entry leaves the one held unchanged.
void ReplaceList(std::vector<wxString>& list, std::string_view value)
{
    // Only the presence of ';' decides: "a;b" replaces the list, while "a" and "" both leave it as
    // it is.
    if (value.find(';') != std::string_view::npos)
        AssignList(list, value);
}

} // namespace

void AnswerFields::ReadMacAndStatus(const uint8_t* data, NAS& record)
{
    // The header fills bytes 0-11, so MAC1 sits at bytes 12-17 and the status at byte 18.
    std::memcpy(record.mac1, data + 12, MacSize);
    record.status = data[18];
}

// What every fixed part with network settings starts with: MAC1, status,
// DHCP flag, host name and port 1's address, mask and gateway.
void AnswerFields::ReadPortOne(const uint8_t* data, NAS& record)
{
    ReadMacAndStatus(data, record);
    // Byte 19 is port 1's DHCP flag. The host name field starts at byte 20, and the three
    // four-byte addresses follow at 36, 40 and 44.
    record.lan1Dhcp = data[19];
    AssignHostName(record.hostName, data + 20);
    AssignDottedAt(record.ip1, data, 36);
    AssignDottedAt(record.mask1, data, 40);
    AssignDottedAt(record.gateway1, data, 44);
}

void AnswerFields::ReadDiscoveryFixedPart(const uint8_t* data, NAS& record)
{
    ReadPortOne(data, record);
    // The discovery form has a DNS-from-DHCP byte at 48, which moves DNS1 to bytes 49-52 and DNS2
    // to bytes 53-56.
    record.dnsFromDhcp = data[48];
    AssignDottedAt(record.dns1, data, 49);
    AssignDottedAt(record.dns2, data, 53);
}

void AnswerFields::ReadNetworkFixedPart(const uint8_t* data, NAS& record)
{
    ReadPortOne(data, record);
    // Here DNS1 takes bytes 48-51 and DNS2 bytes 52-55; dnsFromDhcp is left as it was.
    AssignDottedAt(record.dns1, data, 48);
    AssignDottedAt(record.dns2, data, 52);
}

void AnswerFields::DevId(NAS& record, std::string_view value) { AssignNarrow(record.devId, value); }
void AnswerFields::ModId(NAS& record, std::string_view value) { AssignNarrow(record.modId, value); }
void AnswerFields::Url(NAS& record, std::string_view value) { AssignNarrow(record.url, value); }
void AnswerFields::Key(NAS& record, std::string_view value) { AssignNarrow(record.key, value); }
void AnswerFields::Error(NAS& record, std::string_view value) { AssignNarrow(record.error, value); }
void AnswerFields::Ip2(NAS& record, std::string_view value) { record.SetIP2Addr(ReadDecimalAddress(value)); }
void AnswerFields::Mac2(NAS& record, std::string_view value) { ReadMacPair(value, record.mac2); }
void AnswerFields::Dhcp2(NAS& record, std::string_view value) { record.lan2Dhcp = FlagByte(value); }
void AnswerFields::Mask2(NAS& record, std::string_view value) { record.SetMask2Addr(ReadDecimalAddress(value)); }

void AnswerFields::Gateway2(NAS& record, std::string_view value)
{
    record.SetGateway2Addr(ReadDecimalAddress(value));
}

void AnswerFields::DeviceNum(NAS& record, std::string_view value)
{
    // Keeps only the low 8 bits, e.g. 300 becomes 44.
    record.deviceNum = static_cast<uint8_t>(ReadNumber(value));
}

void AnswerFields::WebGuiPort(NAS& record, std::string_view value) { AssignNarrow(record.webGuiPort, value); }

void AnswerFields::DualPortMode(NAS& record, std::string_view value)
{
    record.dualPortMode = static_cast<uint8_t>(ReadNumber(value));
}

void AnswerFields::DnsFromDhcp(NAS& record, std::string_view value) { record.dnsFromDhcp = FlagByte(value); }
void AnswerFields::PppoeEnable(NAS& record, std::string_view value) { record.pppoeEnable = FlagByte(value); }
void AnswerFields::PppoeIp(NAS& record, std::string_view value) { record.SetPPPoEIPAddr(ReadDecimalAddress(value)); }

void AnswerFields::PppoeMask(NAS& record, std::string_view value)
{
    record.SetPPPoEMaskAddr(ReadDecimalAddress(value));
}

void AnswerFields::PppoeDns(NAS& record, std::string_view value) { record.SetPPPoEDNSAddr(ReadDecimalAddress(value)); }
void AnswerFields::PppoeUser(NAS& record, std::string_view value) { AssignNarrow(record.pppoeUser, value); }
void AnswerFields::PppoePassword(NAS& record, std::string_view value) { AssignNarrow(record.pppoePassword, value); }
void AnswerFields::HddExist(NAS& record, std::string_view value) { record.hddExist = FlagByte(value); }
void AnswerFields::NasId(NAS& record, std::string_view value) { ReadMacPair(value, record.nasId); }
void AnswerFields::HdAmount(NAS& record, std::string_view value) { record.hdAmount = ReadNumber(value); }
void AnswerFields::TotalVolSize(NAS& record, std::string_view value) { AssignNarrow(record.totalVolSize, value); }
void AnswerFields::TotalUsedSize(NAS& record, std::string_view value) { AssignNarrow(record.totalUsedSize, value); }

void AnswerFields::FtpPort(NAS& record, std::string_view value)
{
    // Keeps only the low 16 bits, e.g. 70000 becomes 4464.
    record.ftpPort = static_cast<uint16_t>(ReadNumber(value));
}

void AnswerFields::Disk1Size(NAS& record, std::string_view value) { AssignNarrow(record.disk1Size, value); }
void AnswerFields::Disk2Size(NAS& record, std::string_view value) { AssignNarrow(record.disk2Size, value); }
void AnswerFields::RaidType(NAS& record, std::string_view value) { AssignNarrow(record.raidType, value); }
void AnswerFields::Revision(NAS& record, std::string_view value) { AssignNarrow(record.revision, value); }
// Only the exact text "Y" gives 1; "y" and "Yes" give 0.
void AnswerFields::IsWireless(NAS& record, std::string_view value) { record.isWireless = value == "Y" ? 1 : 0; }
void AnswerFields::TimeZone(NAS& record, std::string_view value) { AssignNarrow(record.tzCity, value); }
void AnswerFields::PkgInstalled(NAS& record, std::string_view value) { ReplaceList(record.pkgInstalled, value); }
void AnswerFields::Customer(NAS& record, std::string_view value) { AssignNarrow(record.customer, value); }
void AnswerFields::BayNum(NAS& record, std::string_view value) { record.bayNum = ReadNumber(value); }
void AnswerFields::InitHdd(NAS& record, std::string_view value) { record.initHdd = FlagByte(value); }
void AnswerFields::Result(NAS& record, std::string_view value) { record.result = ReadNumber(value); }
void AnswerFields::ReplaceShareList(NAS& record, std::string_view value) { ReplaceList(record.shareList, value); }
// Only the exact text "Yes" gives 1, so this key and IsWireless accept different spellings.
void AnswerFields::IsAdmin(NAS& record, std::string_view value) { record.isAdmin = value == "Yes" ? 1 : 0; }
void AnswerFields::DevNode(NAS& record, std::string_view value) { AssignNarrow(record.devNode, value); }
void AnswerFields::Disk(NAS& record, std::string_view value) { AssignNarrow(record.disk, value); }
void AnswerFields::DiskInterface(NAS& record, std::string_view value) { AssignNarrow(record.diskInterface, value); }
void AnswerFields::FsType(NAS& record, std::string_view value) { AssignNarrow(record.fsType, value); }

// Unlike ReplaceShareList, the two Append setters add each listed entry to the entries already
// held, through AddUser or AddShare.
void AnswerFields::AppendAddedUsers(NAS& record, std::string_view value)
{
    for (const wxString& entry : ReadList(value))
        record.AddUser(entry);
}

void AnswerFields::AppendShareList(NAS& record, std::string_view value)
{
    for (const wxString& entry : ReadList(value))
        record.AddShare(entry);
}
