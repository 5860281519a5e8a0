/*
 * Keeps one device's record and the rules for copying it. Every copy, move, Clear and ShrinkToFit
 * runs through TakeFrom, which walks the fields once and lets the Take overloads choose per field.
 * A const source is copied, while a non-const one swaps its texts and lists. Plain values and byte
 * arrays are copied either way. The second port's MAC and address follow the caller's secondPort
 * flag.
 */
#include "discovery/NAS.h"

#include "discovery/InetAddr.h"
#include "discovery/ValueForms.h"

#include <wx/intl.h>
#include <wx/strconv.h>

#include <cstring>
#include <iterator>
#include <utility>

namespace
{

// Words of the status summary; codes with no entry show no text.
const char* const StatusTexts[] = {
    wxTRANSLATE("Configuring"),  wxTRANSLATE("Online"),       wxTRANSLATE("Config Failed"),
    wxTRANSLATE("Down"),         wxTRANSLATE("Unreachable"),  wxTRANSLATE("Uninitialized"),
    "",                          wxTRANSLATE("Initializing"), "",
    wxTRANSLATE("No hard disk"), wxTRANSLATE("Rebooting"),
};

// A copy's source is const and copied; a moved-from source gives its texts
// and lists away by swap, as wxString has no move of its own. An empty text
// is cleared in place: most of a record's texts are empty, and clearing is
// far cheaper than the library's general assignment.
void Take(wxString& to, const wxString& from)
{
    if (from.empty())
        to.clear();
    else
        to = from;
}
// This overload is picked for a non-const source over the template, as an exact non-template
// match. The source is left holding the target's former text.
void Take(wxString& to, wxString& from) { to.swap(from); }
void Take(std::vector<wxString>& to, const std::vector<wxString>& from) { to = from; }
void Take(std::vector<wxString>& to, std::vector<wxString>& from) { to.swap(from); }
// Everything else is copied even when moving, so a moved-from record keeps its plain values: the
// numbers, the flags and the socket pointer, which then refers to the same socket in both records.
template <typename Value>
void Take(Value& to, const Value& from) { to = from; }

} // namespace

// Lower-case hexadecimal pairs joined by colons, written out by hand: every
// answer is keyed by one of these.
wxString MacText(const uint8_t* mac)
{
    static const wchar_t Digits[] = L"0123456789abcdef";
    // Six bytes need seventeen characters: two digits each plus five colons. No terminator is
    // needed, since the length is passed to wxString. For bytes 00 1a, i = 1 writes '1', 'a' and
    // ':' at positions 3, 4 and 5. The last byte gets no colon, which would fall past the buffer.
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
    // Members already hold their defaults here. So copying a one-port record leaves mac2 zeroed
    // and ip2 empty, whereas an assignment keeps the target's own port-2 values.
    TakeFrom(other, other.deviceNum == 2);
}

NAS& NAS::operator=(const NAS& other)
{
    if (this != &other)
        TakeFrom(other, other.deviceNum == 2);
    return *this;
}

NAS::NAS(NAS&& other) noexcept
{
    // The source is left with this new record's default texts, such as webGuiPort "80" and
    // raidType "N/A", in place of its own.
    TakeFrom(other, other.deviceNum == 2);
}

NAS& NAS::operator=(NAS&& other) noexcept
{
    if (this != &other)
        TakeFrom(other, other.deviceNum == 2);
    return *this;
}

NAS::~NAS() = default;

void NAS::Clear()
{
    // The source is const, so every text goes through the copying Take. Empty defaults clear in
    // place, and the non-empty ones such as "80" and "N/A" are assigned. Passing true resets port
    // 2 as well.
    static const NAS fresh;
    TakeFrom(fresh, true);
}

template <typename Source>
void NAS::TakeFrom(Source& other, bool secondPort)
{
    Take(discoverySocket, other.discoverySocket);
    Take(hostName, other.hostName);
    // The MAC and ID arrays are copied byte by byte in a copy and a move alike.
    std::memcpy(mac1, other.mac1, MacSize);
    // Only mac2 and ip2 depend on the flag. The rest of port 2 is always taken: mask2, gateway2,
    // lan2Dhcp.
    if (secondPort) {
        std::memcpy(mac2, other.mac2, MacSize);
        Take(ip2, other.ip2);
    }
    Take(ip1, other.ip1);
    Take(activeIP, other.activeIP);
    Take(mask1, other.mask1);
    Take(mask2, other.mask2);
    Take(gateway1, other.gateway1);
    Take(gateway2, other.gateway2);
    Take(dns1, other.dns1);
    Take(dns2, other.dns2);
    Take(status, other.status);
    Take(lan1Dhcp, other.lan1Dhcp);
    Take(lan2Dhcp, other.lan2Dhcp);
    Take(dnsFromDhcp, other.dnsFromDhcp);
    Take(devId, other.devId);
    Take(modId, other.modId);
    Take(bayNum, other.bayNum);
    Take(url, other.url);
    Take(discoveryTime, other.discoveryTime);
    Take(configSentTime, other.configSentTime);
    Take(key, other.key);
    Take(loginPassword, other.loginPassword);
    Take(error, other.error);
    Take(deviceNum, other.deviceNum);
    Take(webGuiPort, other.webGuiPort);
    Take(dualPortMode, other.dualPortMode);
    std::memcpy(nasId, other.nasId, MacSize);
    Take(pppoeEnable, other.pppoeEnable);
    Take(pppoeIP, other.pppoeIP);
    Take(pppoeUser, other.pppoeUser);
    Take(pppoePassword, other.pppoePassword);
    Take(pppoeDns, other.pppoeDns);
    Take(pppoeMask, other.pppoeMask);
    Take(initHdd, other.initHdd);
    Take(hddExist, other.hddExist);
    Take(isWireless, other.isWireless);
    Take(adminPW, other.adminPW);
    Take(isAdmin, other.isAdmin);
    Take(tzCity, other.tzCity);
    Take(tzData, other.tzData);
    Take(tzValue, other.tzValue);
    Take(curDate, other.curDate);
    Take(curTime, other.curTime);
    Take(devNode, other.devNode);
    Take(disk, other.disk);
    Take(diskInterface, other.diskInterface);
    Take(fsType, other.fsType);
    Take(raidType, other.raidType);
    Take(addedUsers, other.addedUsers);
    Take(shareList, other.shareList);
    Take(result, other.result);
    Take(hdAmount, other.hdAmount);
    Take(totalVolSize, other.totalVolSize);
    Take(totalUsedSize, other.totalUsedSize);
    Take(disk1Size, other.disk1Size);
    Take(disk2Size, other.disk2Size);
    Take(ftpPort, other.ftpPort);
    Take(authToken, other.authToken);
    Take(revision, other.revision);
    Take(pkgInstalled, other.pkgInstalled);
    Take(customer, other.customer);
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

// Copies allocate at the content's size; the swap back leaves the old
// storage to the copy, which frees it. Every field goes both ways.
void NAS::ShrinkToFit()
{
    NAS fitted;
    // std::as_const selects the copying overloads. Without it, this pass would swap, and the
    // record would keep its oversized buffers.
    fitted.TakeFrom(std::as_const(*this), true);
    TakeFrom(fitted, true);
}

void NAS::ClearActiveIP(const wxString& answeredUrl)
{
    activeIP.clear();
    url = answeredUrl;
}

void NAS::SetShareList(std::vector<wxString> shares)
{
    // The swap leaves the old list in the parameter, which frees it on return.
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
    // Codes 11 and above, and codes whose entry is empty (6 and 8), give an empty text. Status 9,
    // for example, gives the translation of "No hard disk".
    if (status >= std::size(StatusTexts) || !*StatusTexts[status])
        return wxString();
    return wxGetTranslation(StatusTexts[status]);
}

void NAS::GetInfoText(wxString& text) const
{
    text << _("Hostname:") << hostName << "\n";
    // Only deviceNum 1 gets the one-port lines; every other value, 0 included, lists both ports.
    // The text is appended to, never cleared first.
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
