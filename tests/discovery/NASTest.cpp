/*
 * Tests the NAS device record: its defaults, Clear, ShrinkToFit, copy and move, the list setters,
 * MAC and address texts, and the info and status texts. Helpers build a two-port record and one
 * with every field set. AllFields flattens every getter and public field into one text, so whole
 * records can be compared with a single equality. The copy and move tests pin the rule that IP 2
 * and MAC 2 are taken only from a source whose deviceNum marks it as two-port.
 */
#include "discovery/InetAddr.h"
#include "discovery/NAS.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <utility>

namespace
{

// The copy tests and the MacText test expect this to read as 02:11:22:33:44:55.
const uint8_t PortTwoMac[MacSize] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// deviceNum 2 marks the record as two-port, which decides whether copy and move carry its IP 2 and
// MAC 2.
NAS TwoPortDevice()
{
    NAS device;
    device.deviceNum = 2;
    device.SetIP2Addr(inet_addr("10.0.0.2"));
    device.SetMAC2(PortTwoMac);
    return device;
}

size_t LineCount(const wxString& text)
{
    // Each line of the info text ends in a newline, so counting newlines counts lines.
    return static_cast<size_t>(text.Freq('\n'));
}


// Every value a record holds, as one comparable text.
wxString AllFields(const NAS& r)
{
    // The | separators make a value that shifts between neighbouring fields change the text. The
    // flags are written back to back as small integers.
    wxString text;
    text << r.GetHostname() << "|" << r.GetMAC1String() << "|" << r.GetMAC2String() << "|" << r.GetNASIDString()
         << "|" << r.GetIP1() << "|" << r.GetIP2() << "|" << r.GetMask1() << "|" << r.GetMask2() << "|"
         << r.GetGateway1() << "|" << r.GetGateway2() << "|" << r.GetDNS1() << "|" << r.GetDNS2() << "|"
         << r.GetPPPoEIP() << "|" << r.GetPPPoEMask() << "|" << r.GetPPPoEDNS() << "|" << r.GetDevID() << "|"
         << r.GetModID() << "|" << r.GetURL() << "|" << r.GetError() << "|" << r.GetWebGUIPort() << "|"
         << r.GetKey() << "|" << r.GetPPPoEUser() << "|" << r.GetPPPoEPassword() << "|" << r.GetLoginPassword()
         << "|" << r.GetAdminPW() << "|" << r.GetDevNode() << "|" << r.GetDisk() << "|" << r.GetInterface() << "|"
         << r.GetFSType() << "|" << r.GetRAIDType() << "|" << r.GetTZCity() << "|" << r.GetTZData() << "|"
         << r.GetTZValue() << "|" << r.GetCurDate() << "|" << r.GetCurTime() << "|" << r.GetTotalVolSize() << "|"
         << r.GetTotalUsedSize() << "|" << r.GetDisk1Size() << "|" << r.GetDisk2Size() << "|" << r.GetAuthToken()
         << "|" << r.GetRevision() << "|" << r.GetCustomer() << "|" << r.GetActiveIP() << "|"
         << (r.discoverySocket != nullptr) << int(r.status) << int(r.lan1Dhcp) << int(r.lan2Dhcp)
         << int(r.dnsFromDhcp) << "|" << r.bayNum << "|" << r.discoveryTime << "|" << r.configSentTime << "|"
         << int(r.deviceNum) << int(r.dualPortMode) << int(r.pppoeEnable) << int(r.initHdd) << int(r.hddExist)
         << int(r.isWireless) << int(r.isAdmin) << "|" << r.result << "|" << r.hdAmount << "|" << r.ftpPort;
    // Each entry ends in a semicolon, so an empty list and a list holding one empty entry give
    // different texts.
    for (const auto& list : {r.GetAddedUsers(), r.GetShareList(), r.GetPkgInstalled()}) {
        text << "|";
        for (const wxString& entry : list)
            text << entry << ";";
    }
    return text;
}

// A record with every field set, the second port included.
NAS EveryFieldSet()
{
    // Starting from the two-port record means Clear and ShrinkToFit are also checked on the
    // second-port fields.
    NAS record = TwoPortDevice();
    const uint8_t id[MacSize] = {1, 2, 3, 4, 5, 6};
    record.SetNASID(id);
    // Any non-null pointer serves here, because AllFields only compares discoverySocket with null.
    record.discoverySocket = reinterpret_cast<DatagramSocket*>(&record);
    record.hostName = "box";
    record.ip1 = record.mask1 = record.gateway1 = record.dns1 = record.dns2 = "10.0.0.1";
    // Any address works here; all that matters is that the field no longer holds a new record's
    // value.
    record.SetMask2Addr(1);
    record.SetGateway2Addr(1);
    record.SetPPPoEIPAddr(1);
    record.SetPPPoEMaskAddr(1);
    record.SetPPPoEDNSAddr(1);
    // A braced list deduces one element type, so each loop groups setters with the same signature,
    // and the three loops differ by parameter type.
    for (auto set : {&NAS::SetDevID, &NAS::SetModID, &NAS::SetURL, &NAS::SetError, &NAS::SetWebGUIPort, &NAS::SetKey})
        (record.*set)("x");
    for (auto set : {&NAS::SetDevNode, &NAS::SetDisk, &NAS::SetInterface, &NAS::SetFSType, &NAS::SetRAIDType,
                     &NAS::SetTZCity, &NAS::SetTotalVolSize, &NAS::SetTotalUsedSize, &NAS::SetDisk1Size,
                     &NAS::SetDisk2Size, &NAS::SetRevision, &NAS::SetCustomer})
        (record.*set)("x");
    for (auto set : {&NAS::SetTZData, &NAS::SetTZValue, &NAS::SetCurDate, &NAS::SetCurTime, &NAS::SetAuthToken,
                     &NAS::SetLoginPassword, &NAS::SetAdminPW})
        (record.*set)("x");
    record.SetPPPoEUser(wxString("x"));
    record.SetPPPoEPassword(wxString("x"));
    record.SetActiveIP("10.0.0.9");
    record.AddUser("u");
    record.AddShare("s");
    record.SetPkgInstalled({"p"});
    record.status = record.lan1Dhcp = record.lan2Dhcp = record.dnsFromDhcp = 7;
    record.dualPortMode = record.pppoeEnable = record.initHdd = record.hddExist = record.isWireless = 7;
    record.isAdmin = 7;
    record.bayNum = record.result = record.hdAmount = 7;
    record.discoveryTime = record.configSentTime = 7;
    record.ftpPort = 7;

    return record;
}

} // namespace

TEST(NAS, NewRecordHasItsDefaults)
{
    const NAS device;
    EXPECT_EQ(device.status, NAS_ONLINE);
    EXPECT_EQ(device.GetStatusText(), "Online");
    EXPECT_EQ(device.GetWebGUIPort(), "80");
    EXPECT_EQ(device.ftpPort, 21);
    EXPECT_EQ(device.GetRAIDType(), "N/A");
    EXPECT_EQ(device.GetTotalVolSize(), "0");
    EXPECT_EQ(device.GetTotalUsedSize(), "0");
    EXPECT_EQ(device.GetDisk1Size(), "0");
    EXPECT_EQ(device.GetDisk2Size(), "0");
    EXPECT_EQ(device.deviceNum, 1);
    EXPECT_EQ(device.GetMAC1String(), "00:00:00:00:00:00");
    EXPECT_EQ(device.discoverySocket, nullptr);
    EXPECT_TRUE(device.GetShareList().empty());
}

// Answers are read into cleared records: a cleared record must hold nothing
// of what it held, the second port included.
TEST(NAS, ClearedRecordHoldsANewRecordsValues)
{
    NAS record = EveryFieldSet();
    const wxString before = AllFields(record);
    // Clear must reset the second-port fields too, even though copy leaves them alone for one-port
    // sources.
    record.Clear();
    EXPECT_EQ(AllFields(record), AllFields(NAS()));
    // Guards the test itself: if EveryFieldSet had left the record at its defaults, the equality
    // above would pass without proving anything.
    EXPECT_NE(before, AllFields(NAS()));
}

// A one-port record keeps its second port too: nothing is lost.
TEST(NAS, ShrinkToFitKeepsEveryField)
{
    NAS record = EveryFieldSet();
    // With deviceNum 1, this also checks that a one-port record keeps its second-port fields
    // through ShrinkToFit.
    record.deviceNum = 1;
    // A long DevID followed by a short one may leave spare capacity for ShrinkToFit to release,
    // while the value stays "short".
    record.SetDevID(std::string(3000, 'x'));
    record.SetDevID("short");
    const wxString before = AllFields(record);
    record.ShrinkToFit();
    EXPECT_EQ(AllFields(record), before);
}

TEST(NAS, CopyTakesSecondPortOnlyFromTwoPortSource)
{
    const NAS twoPorts = TwoPortDevice();
    NAS onePort;
    onePort.hostName = "one";
    onePort.SetIP2Addr(inet_addr("192.168.9.9"));

    // Assigning a one-port record over a two-port one takes hostName and deviceNum 1 from the
    // source but keeps the target's own IP 2 and MAC 2.
    NAS target = TwoPortDevice();
    target = onePort;
    EXPECT_EQ(target.hostName, "one");
    EXPECT_EQ(target.GetIP2(), "10.0.0.2");
    EXPECT_EQ(target.GetMAC2String(), "02:11:22:33:44:55");
    EXPECT_EQ(target.deviceNum, 1);

    // A copy-constructed target starts new, so from a one-port source its IP 2 is empty and its
    // MAC 2 all zeros, not 192.168.9.9.
    const NAS copiedOnePort(onePort);
    EXPECT_EQ(copiedOnePort.GetIP2(), "");
    EXPECT_EQ(copiedOnePort.GetMAC2String(), "00:00:00:00:00:00");

    NAS replaced;
    replaced.SetIP2Addr(inet_addr("192.168.9.9"));
    // From a two-port source, IP 2 replaces the target's own 192.168.9.9.
    replaced = twoPorts;
    EXPECT_EQ(replaced.GetIP2(), "10.0.0.2");
    const NAS copiedTwoPorts(twoPorts);
    EXPECT_EQ(copiedTwoPorts.GetMAC2String(), "02:11:22:33:44:55");
}

// Queued answers are moved, not copied: a move must keep the same rule.
TEST(NAS, MoveTakesSecondPortOnlyFromTwoPortSource)
{
    NAS onePort;
    onePort.hostName = "one";
    onePort.SetIP2Addr(inet_addr("192.168.9.9"));
    // The package list checks that the other fields do arrive by move, even though port two is
    // kept.
    onePort.SetPkgInstalled({"pkg"});
    NAS target = TwoPortDevice();
    target = std::move(onePort);
    EXPECT_EQ(target.hostName, "one");
    EXPECT_EQ(target.GetIP2(), "10.0.0.2");
    EXPECT_EQ(target.GetMAC2String(), "02:11:22:33:44:55");
    EXPECT_EQ(target.GetPkgInstalled(), std::vector<wxString>{"pkg"});

    NAS otherOnePort;
    otherOnePort.SetIP2Addr(inet_addr("192.168.9.9"));
    // As with copy, a record move-constructed from a one-port source gets an empty IP 2.
    const NAS movedOnePort(std::move(otherOnePort));
    EXPECT_EQ(movedOnePort.GetIP2(), "");

    NAS twoPorts = TwoPortDevice();
    twoPorts.hostName = "two";
    const NAS movedTwoPorts(std::move(twoPorts));
    EXPECT_EQ(movedTwoPorts.hostName, "two");
    EXPECT_EQ(movedTwoPorts.GetIP2(), "10.0.0.2");
    EXPECT_EQ(movedTwoPorts.GetMAC2String(), "02:11:22:33:44:55");
}

TEST(NAS, CopyCarriesEveryOtherField)
{
    NAS source = TwoPortDevice();
    source.hostName = "box";
    source.status = NAS_NO_HD;
    source.SetModID("Heron-2");
    source.SetKey("a2V5");
    source.SetLoginPassword("pw");
    source.SetPPPoEPassword(wxString("ppp"));
    source.SetTZValue("+0530");
    source.AddUser("u1");
    source.AddShare("public,rw");
    source.SetPkgInstalled({"pkg"});
    source.SetActiveIP("10.0.0.5");
    source.SetCustomer("acme");
    source.ftpPort = 2121;
    source.result = -1;
    source.configSentTime = 42;

    const NAS copy(source);
    wxString sourceInfo, copyInfo;
    // GetInfoText appends to the text it is given, so both start empty to be comparable.
    source.GetInfoText(sourceInfo);
    copy.GetInfoText(copyInfo);
    EXPECT_EQ(copyInfo, sourceInfo);
    EXPECT_EQ(copy.GetKey(), "a2V5");
    EXPECT_EQ(copy.GetLoginPassword(), "pw");
    EXPECT_EQ(copy.GetPPPoEPassword(), "ppp");
    EXPECT_EQ(copy.GetTZValue(), "+0530");
    EXPECT_EQ(copy.GetAddedUsers(), std::vector<wxString>{"u1"});
    EXPECT_EQ(copy.GetShareList(), std::vector<wxString>{"public,rw"});
    EXPECT_EQ(copy.GetPkgInstalled(), std::vector<wxString>{"pkg"});
    // The URL is set through SetActiveIP, so the copy must also carry that derived value.
    EXPECT_EQ(copy.GetURL(), "http://10.0.0.5");
    EXPECT_EQ(copy.GetCustomer(), "acme");
    EXPECT_EQ(copy.ftpPort, 2121);
    EXPECT_EQ(copy.result, -1);
    EXPECT_EQ(copy.configSentTime, 42);
}

TEST(NAS, EmptyListsLeaveSharesAndPackagesUnchanged)
{
    NAS device;
    device.AddShare("a,rw");
    device.AddShare("b,r");
    // An empty list leaves the shares as they were, while a non-empty one replaces them all.
    device.SetShareList({});
    EXPECT_EQ(device.GetShareList().size(), 2u);
    device.SetShareList({"c,r"});
    EXPECT_EQ(device.GetShareList(), std::vector<wxString>{"c,r"});

    device.SetPkgInstalled({"x", "y"});
    // Packages follow the same rule: an empty list keeps x and y.
    device.SetPkgInstalled({});
    EXPECT_EQ(device.GetPkgInstalled().size(), 2u);
}

TEST(NAS, MacTextIsZeroFilledLowerCase)
{
    const uint8_t bytes[MacSize] = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    NAS device;
    device.SetNASID(bytes);
    // Each byte becomes two zero-padded lower-case hex digits, so 0x0a reads 0a.
    EXPECT_EQ(device.GetNASIDString(), "0a:0b:0c:0d:0e:0f");
    // MacText formats a bare byte array the same way the record's getters do.
    EXPECT_EQ(MacText(PortTwoMac), "02:11:22:33:44:55");
}

TEST(NAS, InfoTextHasOneLinePerItem)
{
    NAS onePort;
    wxString text = "before\n";
    onePort.GetInfoText(text);
    // GetInfoText appends after existing text: one line already there plus six for a one-port
    // record.
    EXPECT_EQ(LineCount(text), 1u + 6u);
    EXPECT_TRUE(text.StartsWith("before\nHostname:"));
    EXPECT_TRUE(text.EndsWith("Status:Online\n"));

    wxString twoPortText;
    TwoPortDevice().GetInfoText(twoPortText);
    // Two ports add the IP 2 and MAC Address2 lines, giving eight.
    EXPECT_EQ(LineCount(twoPortText), 8u);
    EXPECT_NE(twoPortText.Find("IP 2:10.0.0.2\n"), wxNOT_FOUND);
    EXPECT_NE(twoPortText.Find("MAC Address2:02:11:22:33:44:55\n"), wxNOT_FOUND);
}

TEST(NAS, StatusTextsOfSummaryAndDeviceList)
{
    struct Case
    {
        uint8_t status;
        const char* summary;
        const char* listWord;
    };
    // Statuses 6 and 8 have an empty summary but still a device-list word. Statuses 11 and 200 lie
    // past the name table, so they have neither.
    const Case cases[] = {
        {0, "Configuring", "Configuring"},   {2, "Config Failed", "Config Failed"},
        {5, "Uninitialized", "Uninitialized"}, {6, "", "Init Network Success"},
        {8, "", "Invalid Firmware"},          {9, "No hard disk", "No HD"},
        {10, "Rebooting", "Rebooting"},       {11, "", nullptr},
        {200, "", nullptr},
    };
    for (const Case& c : cases) {
        NAS device;
        device.status = c.status;
        EXPECT_EQ(device.GetStatusText(), c.summary) << int(c.status);
        // DeviceStatusNames is indexed only below DeviceStatusCount. For any other status, the
        // test only checks that it is out of range.
        if (c.listWord != nullptr)
            EXPECT_STREQ(DeviceStatusNames[c.status], c.listWord);
        else
            EXPECT_GE(c.status, DeviceStatusCount);
    }
}

TEST(NAS, ActiveAddressAlsoSetsWebAddress)
{
    NAS device;
    device.SetActiveIP("10.0.0.5");
    EXPECT_EQ(device.GetActiveIP(), "10.0.0.5");
    EXPECT_EQ(device.GetURL(), "http://10.0.0.5");
}

TEST(NAS, AddressGettersAcceptOnlyDottedQuads)
{
    struct Case
    {
        const char* text;
        const char* expected; // nullptr: all ones
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"1.2.3.4.", nullptr},
        {"1.2.3", nullptr},
        {"", nullptr},
        {" 1.2.3.4", nullptr},
        {"256.1.1.1", nullptr},
        {"1..2.3", nullptr},
        {"0001.2.3.4", nullptr},
        {"a.b.c.d", nullptr},
    };
    for (const Case& c : cases) {
        NAS device;
        device.ip1 = c.text;
        // inet_addr gives the network-order value the getter should return for each valid text.
        const uint32_t expected = c.expected ? inet_addr(c.expected) : InetAddrNone;
        EXPECT_EQ(device.GetIP1Addr(), expected) << c.text;
    }
}

TEST(NAS, AddressSettersStoreDottedText)
{
    NAS device;
    device.SetMask2Addr(inet_addr("255.255.0.0"));
    device.SetGateway2Addr(inet_addr("10.1.2.3"));
    device.SetPPPoEDNSAddr(inet_addr("8.8.4.4"));
    EXPECT_EQ(device.GetMask2(), "255.255.0.0");
    EXPECT_EQ(device.GetGateway2(), "10.1.2.3");
    EXPECT_EQ(device.GetPPPoEDNS(), "8.8.4.4");
    // The Addr getter parses the stored dotted text back to the same network-order value.
    EXPECT_EQ(device.GetMask2Addr(), inet_addr("255.255.0.0"));
}

TEST(NAS, NarrowSettersDecodeTheLocaleEncoding)
{
    NAS device;
    // The expected values are built from UTF-8, so this passes only when the locale decodes narrow
    // text as UTF-8.
    device.SetModID("Caf\xc3\xa9");
    EXPECT_EQ(device.GetModID(), wxString::FromUTF8("Caf\xc3\xa9"));
    device.SetPPPoEUser(std::string("\xe5\xbc\xa0"));
    EXPECT_EQ(device.GetPPPoEUser(), wxString::FromUTF8("\xe5\xbc\xa0"));
}
