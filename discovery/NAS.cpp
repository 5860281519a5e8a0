#include "discovery/NAS.h"

#include "discovery/InetAddr.h"
#include "discovery/ValueForms.h"

#include <wx/intl.h>
#include <wx/strconv.h>

#include <cstring>
#include <iterator>

namespace
{


// Words of the status summary; codes with no entry show no text.
const char* const StatusTexts[] = {
    "Configuring", "Online", "Config Failed", "Down", "Unreachable", "Uninitialized",
    "", "Initializing", "", "No hard disk", "Rebooting",
};

} // namespace

// Lower-case hexadecimal pairs joined by colons, written out by hand: every
// answer is keyed by one of these.
wxString MacText(const uint8_t* mac)
{
    static const wchar_t Digits[] = L"0123456789abcdef";
    wchar_t text[3 * MacSize - 1];
    for (size_t i = 0; i < MacSize; ++i) {
        text[i * 3] = Digits[mac[i] >> 4];
        text[i * 3 + 1] = Digits[mac[i] & 0x0f];
        if (i + 1 < MacSize)
            text[i * 3 + 2] = L':';
    }
    return wxString(text, std::size(text));
}

NAS::NAS() = default;

NAS::NAS(const NAS& other)
{
    CopyFrom(other);
}

NAS& NAS::operator=(const NAS& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

NAS::~NAS() = default;

void NAS::CopyFrom(const NAS& other)
{
    discoverySocket = other.discoverySocket;
    hostName = other.hostName;
    std::memcpy(mac1, other.mac1, MacSize);
    if (other.deviceNum == 2) {
        std::memcpy(mac2, other.mac2, MacSize);
        ip2 = other.ip2;
    }
    ip1 = other.ip1;
    activeIP = other.activeIP;
    mask1 = other.mask1;
    mask2 = other.mask2;
    gateway1 = other.gateway1;
    gateway2 = other.gateway2;
    dns1 = other.dns1;
    dns2 = other.dns2;
    status = other.status;
    lan1Dhcp = other.lan1Dhcp;
    lan2Dhcp = other.lan2Dhcp;
    dnsFromDhcp = other.dnsFromDhcp;
    devId = other.devId;
    modId = other.modId;
    bayNum = other.bayNum;
    url = other.url;
    discoveryTime = other.discoveryTime;
    configSentTime = other.configSentTime;
    key = other.key;
    loginPassword = other.loginPassword;
    error = other.error;
    deviceNum = other.deviceNum;
    webGuiPort = other.webGuiPort;
    dualPortMode = other.dualPortMode;
    std::memcpy(nasId, other.nasId, MacSize);
    pppoeEnable = other.pppoeEnable;
    pppoeIP = other.pppoeIP;
    pppoeUser = other.pppoeUser;
    pppoePassword = other.pppoePassword;
    pppoeDns = other.pppoeDns;
    pppoeMask = other.pppoeMask;
    initHdd = other.initHdd;
    hddExist = other.hddExist;
    isWireless = other.isWireless;
    adminPW = other.adminPW;
    isAdmin = other.isAdmin;
    tzCity = other.tzCity;
    tzData = other.tzData;
    tzValue = other.tzValue;
    curDate = other.curDate;
    curTime = other.curTime;
    devNode = other.devNode;
    disk = other.disk;
    diskInterface = other.diskInterface;
    fsType = other.fsType;
    raidType = other.raidType;
    addedUsers = other.addedUsers;
    shareList = other.shareList;
    result = other.result;
    hdAmount = other.hdAmount;
    totalVolSize = other.totalVolSize;
    totalUsedSize = other.totalUsedSize;
    disk1Size = other.disk1Size;
    disk2Size = other.disk2Size;
    ftpPort = other.ftpPort;
    authToken = other.authToken;
    revision = other.revision;
    pkgInstalled = other.pkgInstalled;
    customer = other.customer;
}

void NAS::SetMAC2(const uint8_t* mac)
{
    std::memcpy(mac2, mac, MacSize);
}

void NAS::SetNASID(const uint8_t* id)
{
    std::memcpy(nasId, id, MacSize);
}

uint32_t NAS::GetIP1Addr() const { return InetAddr(ip1); }
uint32_t NAS::GetIP2Addr() const { return InetAddr(ip2); }
uint32_t NAS::GetMask1Addr() const { return InetAddr(mask1); }
uint32_t NAS::GetMask2Addr() const { return InetAddr(mask2); }
uint32_t NAS::GetGateway1Addr() const { return InetAddr(gateway1); }
uint32_t NAS::GetGateway2Addr() const { return InetAddr(gateway2); }
uint32_t NAS::GetDNS1Addr() const { return InetAddr(dns1); }
uint32_t NAS::GetDNS2Addr() const { return InetAddr(dns2); }

void NAS::SetIP2Addr(uint32_t addr) { AssignDottedText(ip2, addr); }
void NAS::SetMask2Addr(uint32_t addr) { AssignDottedText(mask2, addr); }
void NAS::SetGateway2Addr(uint32_t addr) { AssignDottedText(gateway2, addr); }
void NAS::SetPPPoEIPAddr(uint32_t addr) { AssignDottedText(pppoeIP, addr); }
void NAS::SetPPPoEMaskAddr(uint32_t addr) { AssignDottedText(pppoeMask, addr); }
void NAS::SetPPPoEDNSAddr(uint32_t addr) { AssignDottedText(pppoeDns, addr); }

void NAS::SetDevID(std::string_view narrow) { AssignNarrow(devId, narrow); }
void NAS::SetModID(std::string_view narrow) { AssignNarrow(modId, narrow); }
void NAS::SetURL(std::string_view narrow) { AssignNarrow(url, narrow); }
void NAS::SetError(std::string_view narrow) { AssignNarrow(error, narrow); }
void NAS::SetWebGUIPort(std::string_view narrow) { AssignNarrow(webGuiPort, narrow); }

// The key is public, but nothing is written about it: a device's key is no
// business of standard output.
void NAS::SetKey(std::string_view narrow) { AssignNarrow(key, narrow); }

void NAS::SetPPPoEUser(const wxString& user) { pppoeUser = user; }
void NAS::SetPPPoEUser(const std::string& narrow) { AssignNarrow(pppoeUser, narrow); }
void NAS::SetPPPoEPassword(const wxString& password) { pppoePassword = password; }
void NAS::SetPPPoEPassword(const std::string& narrow) { AssignNarrow(pppoePassword, narrow); }

void NAS::SetActiveIP(const wxString& address)
{
    activeIP = address;
    url = "http://" + address;
}

void NAS::SetShareList(std::vector<wxString> shares)
{
    if (!shares.empty())
        shareList.swap(shares);
}

void NAS::SetPkgInstalled(std::vector<wxString> packages)
{
    if (!packages.empty())
        pkgInstalled.swap(packages);
}

wxString NAS::GetStatusText() const
{
    if (status >= std::size(StatusTexts) || !*StatusTexts[status])
        return wxString();
    return wxGetTranslation(StatusTexts[status]);
}

void NAS::GetInfoText(wxString& text) const
{
    text << _("Hostname:") << hostName << "\n";
    if (deviceNum == 1) {
        text << _("IP:") << ip1 << "\n";
        text << _("MAC Address:") << GetMAC1String() << "\n";
    } else {
        text << _("IP 1:") << ip1 << "\n";
        text << _("MAC Address1:") << GetMAC1String() << "\n";
        text << _("IP 2:") << ip2 << "\n";
        text << _("MAC Address2:") << GetMAC2String() << "\n";
    }
    text << _("Model ID:") << modId << "\n";
    text << _("Firmware Version:") << devId << "\n";
    text << _("Status:") << GetStatusText() << "\n";
}
