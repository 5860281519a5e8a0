#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/NASStatus.h"

class DatagramSocket;

constexpr size_t MacSize = 6;

// The volume type a setup sends to leave the disks as they are. It is a
// word of the protocol, never translated; only its display is.
constexpr char NoVolumeChange[] = "None";

// Six bytes as two lower-case hex digits each, joined by ':'.
wxString MacText(const uint8_t* mac);

// One storage device as the program knows it. Answer parsers fill it,
// request builders read it; maps hold it by value.
class NAS
{
public:
    NAS();
    // A copy takes the second port's address and MAC only from a two-port
    // source, so a one-port answer never wipes what is known of port 2.
    NAS(const NAS& other);
    NAS& operator=(const NAS& other);
    // The same rule; the texts are handed over instead of copied, so queuing
    // a parsed answer allocates nothing.
    NAS(NAS&& other) noexcept;
    NAS& operator=(NAS&& other) noexcept;
    virtual ~NAS();

    // Back to a new record's values, the second port included, keeping the
    // texts' storage: an answer parsed into a cleared record reads as one
    // parsed into a new record, without allocating again.
    void Clear();

    wxString GetHostname() const { return hostName; }

    void SetMAC2(const uint8_t* mac);
    wxString GetMAC1String() const { return MacText(mac1); }
    wxString GetMAC2String() const { return MacText(mac2); }
    void SetNASID(const uint8_t* id);
    wxString GetNASIDString() const { return MacText(nasId); }

    wxString GetIP1() const { return ip1; }
    wxString GetIP2() const { return ip2; }
    wxString GetMask1() const { return mask1; }
    wxString GetMask2() const { return mask2; }
    wxString GetGateway1() const { return gateway1; }
    wxString GetGateway2() const { return gateway2; }
    wxString GetDNS1() const { return dns1; }
    wxString GetDNS2() const { return dns2; }

    // 32-bit addresses in network byte order; all ones when the text is not
    // a dotted quad.
    uint32_t GetIP1Addr() const;
    uint32_t GetIP2Addr() const;
    uint32_t GetMask1Addr() const;
    uint32_t GetMask2Addr() const;
    uint32_t GetGateway1Addr() const;
    uint32_t GetGateway2Addr() const;
    uint32_t GetDNS1Addr() const;
    uint32_t GetDNS2Addr() const;

    // From 32-bit addresses in network byte order, stored as dotted text.
    void SetIP2Addr(uint32_t addr);
    void SetMask2Addr(uint32_t addr);
    void SetGateway2Addr(uint32_t addr);
    void SetPPPoEIPAddr(uint32_t addr);
    void SetPPPoEMaskAddr(uint32_t addr);
    void SetPPPoEDNSAddr(uint32_t addr);
    wxString GetPPPoEIP() const { return pppoeIP; }
    wxString GetPPPoEMask() const { return pppoeMask; }
    wxString GetPPPoEDNS() const { return pppoeDns; }

    // Narrow setters take text in the process locale's multi-byte encoding.
    void SetDevID(std::string_view narrow);
    wxString GetDevID() const { return devId; }
    void SetModID(std::string_view narrow);
    wxString GetModID() const { return modId; }
    void SetURL(std::string_view narrow);
    wxString GetURL() const { return url; }
    void SetError(std::string_view narrow);
    wxString GetError() const { return error; }
    void SetWebGUIPort(std::string_view narrow);
    wxString GetWebGUIPort() const { return webGuiPort; }
    void SetKey(std::string_view narrow);
    wxString GetKey() const { return key; }

    void SetPPPoEUser(const wxString& user);
    void SetPPPoEUser(const std::string& narrow);
    wxString GetPPPoEUser() const { return pppoeUser; }
    void SetPPPoEPassword(const wxString& password);
    void SetPPPoEPassword(const std::string& narrow);
    wxString GetPPPoEPassword() const { return pppoePassword; }

    void SetLoginPassword(const wxString& password) { loginPassword = password; }
    wxString GetLoginPassword() const { return loginPassword; }
    void SetAdminPW(const wxString& password) { adminPW = password; }
    wxString GetAdminPW() const { return adminPW; }

    void SetDevNode(wxString text) { devNode.swap(text); }
    wxString GetDevNode() const { return devNode; }
    void SetDisk(wxString text) { disk.swap(text); }
    wxString GetDisk() const { return disk; }
    void SetInterface(wxString text) { diskInterface.swap(text); }
    wxString GetInterface() const { return diskInterface; }
    void SetFSType(wxString text) { fsType.swap(text); }
    wxString GetFSType() const { return fsType; }
    void SetRAIDType(wxString text) { raidType.swap(text); }
    wxString GetRAIDType() const { return raidType; }

    void SetTZCity(wxString text) { tzCity.swap(text); }
    wxString GetTZCity() const { return tzCity; }
    void SetTZData(const wxString& text) { tzData = text; }
    wxString GetTZData() const { return tzData; }
    void SetTZValue(const wxString& text) { tzValue = text; }
    wxString GetTZValue() const { return tzValue; }
    void SetCurDate(const wxString& text) { curDate = text; }
    wxString GetCurDate() const { return curDate; }
    void SetCurTime(const wxString& text) { curTime = text; }
    wxString GetCurTime() const { return curTime; }

    void SetTotalVolSize(wxString text) { totalVolSize.swap(text); }
    wxString GetTotalVolSize() const { return totalVolSize; }
    void SetTotalUsedSize(wxString text) { totalUsedSize.swap(text); }
    wxString GetTotalUsedSize() const { return totalUsedSize; }
    void SetDisk1Size(wxString text) { disk1Size.swap(text); }
    wxString GetDisk1Size() const { return disk1Size; }
    void SetDisk2Size(wxString text) { disk2Size.swap(text); }
    wxString GetDisk2Size() const { return disk2Size; }

    void SetAuthToken(const wxString& text) { authToken = text; }
    wxString GetAuthToken() const { return authToken; }
    void SetRevision(wxString text) { revision.swap(text); }
    wxString GetRevision() const { return revision; }
    void SetCustomer(wxString text) { customer.swap(text); }
    wxString GetCustomer() const { return customer; }

    // Also points the web address at the new address.
    void SetActiveIP(const wxString& address);
    // Lets go of storage its texts and lists keep beyond their size (a
    // record that is reused keeps what its longest content needed).
    void ShrinkToFit();
    // Back to the address fields an answer brought: no active address, and
    // the answer's own URL.
    void ClearActiveIP(const wxString& answeredUrl);
    wxString GetActiveIP() const { return activeIP; }

    void AddUser(const wxString& entry) { addedUsers.push_back(entry); }
    std::vector<wxString> GetAddedUsers() const { return addedUsers; }
    void AddShare(const wxString& entry) { shareList.push_back(entry); }
    std::vector<wxString> GetShareList() const { return shareList; }
    // An empty list leaves the one held unchanged.
    // Both take the list by value so that a parsed list is moved in, not copied.
    void SetShareList(std::vector<wxString> shares);
    void SetPkgInstalled(std::vector<wxString> packages);
    std::vector<wxString> GetPkgInstalled() const { return pkgInstalled; }
    // Entries of all the lists, each a text object of its own.
    size_t ListEntries() const { return addedUsers.size() + shareList.size() + pkgInstalled.size(); }

    wxString GetStatusText() const;
    // Appends the device summary, one "label value\n" line per item.
    void GetInfoText(wxString& text) const;

    // Fields that parsers, the controller and the windows use directly.
    DatagramSocket* discoverySocket = nullptr;
    wxString hostName;
    uint8_t mac1[MacSize] = {};
    wxString ip1;
    wxString mask1;
    wxString gateway1;
    wxString dns1;
    wxString dns2;
    uint8_t status = NAS_ONLINE;
    uint8_t lan1Dhcp = 0;
    uint8_t lan2Dhcp = 0;
    uint8_t dnsFromDhcp = 0;
    int32_t bayNum = 0;
    int64_t discoveryTime = 0;
    int64_t configSentTime = 0;
    uint8_t deviceNum = 1;
    uint8_t dualPortMode = 0;
    uint8_t pppoeEnable = 0;
    uint8_t initHdd = 0;
    uint8_t hddExist = 0;
    uint8_t isWireless = 0;
    uint8_t isAdmin = 0;
    int32_t result = 0;
    int32_t hdAmount = 0;
    uint16_t ftpPort = 21;

private:
    // The answers' readers write the texts in place.
    friend class AnswerFields;

    // Source is NAS to move from, const NAS to copy from. The second port's
    // address and MAC are taken only when `secondPort` is set.
    template <typename Source>
    void TakeFrom(Source& other, bool secondPort);

    uint8_t mac2[MacSize] = {};
    wxString ip2;
    wxString activeIP;
    wxString mask2;
    wxString gateway2;
    wxString devId;
    wxString modId;
    wxString url;
    wxString key;
    wxString loginPassword;
    wxString error;
    wxString webGuiPort = L"80";
    uint8_t nasId[MacSize] = {};
    wxString pppoeIP;
    wxString pppoeUser;
    wxString pppoePassword;
    wxString pppoeDns;
    wxString pppoeMask;
    wxString adminPW;
    wxString tzCity;
    wxString tzData;
    wxString tzValue;
    wxString curDate;
    wxString curTime;
    wxString devNode;
    wxString disk;
    wxString diskInterface;
    wxString fsType;
    wxString raidType = L"N/A";
    std::vector<wxString> addedUsers;
    std::vector<wxString> shareList;
    wxString totalVolSize = L"0";
    wxString totalUsedSize = L"0";
    wxString disk1Size = L"0";
    wxString disk2Size = L"0";
    wxString authToken;
    wxString revision;
    std::vector<wxString> pkgInstalled;
    wxString customer;
};
