/*
 * Tests each parser of device answers against datagrams built with PacketBytes: a 12-byte header
 * written by Datagram, a fixed binary part whose size depends on the answer code, then
 * tab-separated KEY:value text. The AnswerKinds table gives every code the same parse signature,
 * so the malformation, minimum-size and length-bound tests run once per code. Each test starts
 * from KnownDevice, whose preset values reveal any field a parser writes. Fingerprint turns a
 * record into one string, so "left untouched" becomes a single equality.
 */
#include "PacketBytes.h"

#include "discovery/AuthRespPacket.h"
#include "discovery/ConfigNetworkRespPacket.h"
#include "discovery/ConfigurationRespPacket.h"
#include "discovery/DiscoverRespPacket.h"
#include "discovery/InitSystemRespPacket.h"
#include "discovery/NAS.h"
#include "discovery/ProgressPacket.h"
#include "discovery/WIZ_ConfigRespPacket.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// The adapter MAC goes into the header. The device MAC goes into the fixed part, where the parsers
// read it as MAC 1.
const uint8_t AdapterMac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
const uint8_t DeviceMac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

using Parser = std::function<bool(const uint8_t*, size_t, NAS&)>;

// One answer code under test: a label for failure messages, the header code, the size in bytes of
// the fixed binary part before the key text, and a call into its parser.
struct AnswerKind
{
    const char* name;
    uint8_t code;
    // Zero for the login answer, which is key text only.
    size_t fixedPart;
    Parser parse;
};

const std::vector<AnswerKind>& AnswerKinds()
{
    // Built once on first call. Each lambda parses with a new temporary parser, so no parser
    // object is shared between calls.
    static const std::vector<AnswerKind> kinds = {
        {"discovery", 0x02, 45, [](const uint8_t* d, size_t n, NAS& r) { return DiscoverRespPacket().Parse(d, n, r); }},
        {"settings", 0x04, 44,
         [](const uint8_t* d, size_t n, NAS& r) { return ConfigurationRespPacket().Parse(d, n, r); }},
        {"network", 0x06, 44,
         [](const uint8_t* d, size_t n, NAS& r) { return ConfigNetworkRespPacket().Parse(d, n, r); }},
        {"initialisation", 0x08, 8,
         [](const uint8_t* d, size_t n, NAS& r) { return InitSystemRespPacket().Parse(d, n, r); }},
        {"progress", 0x09, 9,
         [](const uint8_t* d, size_t n, NAS& r) {
             // Negative sentinels. A refused parse must leave both outputs at these values, which
             // the expectation below enforces. An accepted parse may overwrite them.
             int progress = -7, stage = -7;
             const bool parsed = ProgressPacket().Parse(d, n, r, progress, stage);
             EXPECT_TRUE(parsed || (progress == -7 && stage == -7));
             return parsed;
         }},
        {"login", 0x42, 0, [](const uint8_t* d, size_t n, NAS& r) { return AuthRespPacket().Parse(d, n, r); }},
        {"wizard", 0x4a, 44, [](const uint8_t* d, size_t n, NAS& r) { return WIZ_ConfigRespPacket().Parse(d, n, r); }},
    };
    return kinds;
}

// Everything an answer could write, as one comparable text.
wxString Fingerprint(const NAS& r)
{
    // Starts from GetInfoText's text, then appends each field with a | between them, so a change
    // in any one of them changes the string.
    wxString text;
    r.GetInfoText(text);
    text << r.GetKey() << "|" << r.GetError() << "|" << r.GetURL() << "|" << r.GetIP2() << "|"
         << r.GetMAC2String() << "|" << r.GetNASIDString() << "|" << r.GetMask1() << "|" << r.GetDNS2() << "|"
         << int(r.lan1Dhcp) << int(r.lan2Dhcp) << int(r.dnsFromDhcp) << int(r.initHdd) << int(r.isAdmin) << "|"
         << r.result << "|" << r.ftpPort << "|" << r.GetTZCity() << "|" << r.GetRevision() << "|"
         << r.GetPPPoEUser() << "|" << r.GetDevNode() << "|" << r.GetWebGUIPort();
    // List entries are appended one by one with a prefix, so extra, missing or reordered entries
    // all change the fingerprint.
    for (const wxString& share : r.GetShareList())
        text << "|share " << share;
    for (const wxString& user : r.GetAddedUsers())
        text << "|user " << user;
    for (const wxString& package : r.GetPkgInstalled())
        text << "|package " << package;
    return text;
}

// A record with non-default values in fields the answers can write: status, DNS flag, key, one
// share, one user, one package, and result -1. A parser that writes a field or replaces a list
// then changes the fingerprint or fails an expectation.
NAS KnownDevice()
{
    NAS record;
    record.hostName = "known";
    record.ip1 = "10.9.9.9";
    record.status = NAS_DOWN;
    record.dnsFromDhcp = 1;
    record.SetDevID("1.0");
    record.SetKey("S0VZ");
    record.AddShare("old,rw");
    record.AddUser("old-user");
    record.SetPkgInstalled({"old-package"});
    record.result = -1;
    return record;
}

// 45 bytes: MAC (6), status 5, a flag, a 16-byte host name field, IP, mask and gateway (4 bytes
// each), the DNS-from-DHCP flag, and two DNS servers. That is 6 + 1 + 1 + 16 + 12 + 1 + 8 = 45.
PacketBytes DiscoveryFixedPart()
{
    PacketBytes bytes;
    bytes.Bytes(DeviceMac, 6).Byte(5).Byte(1).HostName("nas-one");
    bytes.Address("192.168.1.20").Address("255.255.255.0").Address("192.168.1.1");
    bytes.Byte(1).Address("8.8.8.8").Address("8.8.4.4");
    return bytes;
}

// The fixed part shared by the settings, network and wizard answers.
PacketBytes NetworkFixedPart()
{
    // 44 bytes: 6 + 1 + 1 + 16 + 12 + 8, with status 2. Unlike discovery there is no DNS-from-DHCP
    // byte, so that flag can only come from a key.
    PacketBytes bytes;
    bytes.Bytes(DeviceMac, 6).Byte(2).Byte(0).HostName("nas-two");
    bytes.Address("10.0.0.20").Address("255.0.0.0").Address("10.0.0.1");
    bytes.Address("1.1.1.1").Address("9.9.9.9");
    return bytes;
}

// Appends text after the discovery fixed part, frames it with code 0x02 and parses it into the
// given record, an empty one by default. The text is attached to any failure message.
NAS ParsedDiscovery(const std::string& text, NAS record = NAS())
{
    const std::vector<uint8_t> datagram = DiscoveryFixedPart().Text(text).Datagram(0x02, AdapterMac);
    EXPECT_TRUE(DiscoverRespPacket().Parse(datagram.data(), datagram.size(), record)) << text;
    return record;
}

} // namespace

// Every code is tried against every malformed shape. Each parse must refuse the datagram and also
// leave the fingerprint exactly as KnownDevice made it.
TEST(AnswerPackets, MalformedAnswersAreRefusedAndLeaveTheRecordUntouched)
{
    struct Malformation
    {
        const char* name;
        // Datagram bytes received and the length field, from the fixed part size.
        std::function<std::pair<size_t, int>(size_t fixedPart)> shape;
    };
    // Shapes are given in terms of the fixed part f and the 12-byte header. For discovery, f = 45:
    // 77 bytes are received, and the length fields are 11, 11, 56, 78, 65535 and 0. For login, f =
    // 0, so "below the fixed part" also gives 11.
    const Malformation malformations[] = {
        {"fewer bytes than a header", [](size_t) { return std::make_pair(size_t(11), 11); }},
        {"length below the header", [](size_t f) { return std::make_pair(12 + f + 20, 11); }},
        {"length below the fixed part",
         [](size_t f) { return std::make_pair(12 + f + 20, static_cast<int>(12 + f) - 1); }},
        {"length beyond the bytes received",
         [](size_t f) { return std::make_pair(12 + f + 20, static_cast<int>(12 + f + 21)); }},
        {"length at its largest", [](size_t f) { return std::make_pair(12 + f + 20, 0xffff); }},
        {"length zero", [](size_t f) { return std::make_pair(12 + f + 20, 0); }},
    };
    for (const AnswerKind& kind : AnswerKinds()) {
        for (const Malformation& m : malformations) {
            const auto [received, lengthField] = m.shape(kind.fixedPart);
            PacketBytes body;
            // A 7-filled fixed part, then keys that several parsers act on, so any partial parse
            // before refusal would show in the fingerprint. The 64 z bytes make the datagram
            // longer than any received size.
            body.Text(std::string(kind.fixedPart, '\x07')).Text("DEV_ID:x\tERRCODE:5\tSHARELIST:s;\tKEY:k");
            body.Text(std::string(64, 'z'));
            // Datagram writes lengthField into the header in place of the real length. The resize
            // then cuts the datagram to the bytes actually received, and the assertion guarantees
            // it only shrinks.
            std::vector<uint8_t> datagram = body.Datagram(kind.code, AdapterMac, lengthField);
            ASSERT_GE(datagram.size(), received);
            datagram.resize(received);

            NAS record = KnownDevice();
            const wxString before = Fingerprint(record);
            EXPECT_FALSE(kind.parse(datagram.data(), datagram.size(), record)) << kind.name << ": " << m.name;
            EXPECT_EQ(Fingerprint(record), before) << kind.name << ": " << m.name;
        }
    }
}

// A zero-filled fixed part with no key text, exactly header plus fixed size, must be accepted.
// DEV_ID staying 1.0 shows that nothing was read as a DEV_ID key.
TEST(AnswerPackets, SmallestAnswerOfEachCodeIsAccepted)
{
    for (const AnswerKind& kind : AnswerKinds()) {
        const std::vector<uint8_t> datagram =
            PacketBytes().Text(std::string(kind.fixedPart, '\0')).Datagram(kind.code, AdapterMac);
        NAS record = KnownDevice();
        EXPECT_TRUE(kind.parse(datagram.data(), datagram.size(), record)) << kind.name;
        EXPECT_EQ(record.GetDevID(), "1.0") << kind.name;
    }
}

TEST(AnswerPackets, BytesBeyondTheLengthFieldAreNotRead)
{
    for (const AnswerKind& kind : AnswerKinds()) {
        PacketBytes body;
        body.Text(std::string(kind.fixedPart, '\0')).Text("DEV_ID:2.0");
        // The header length ends right after DEV_ID:2.0, which is 10 characters. The DEV_ID and
        // ERROR keys that follow are received but lie past the length, so they must be ignored.
        const size_t length = 12 + kind.fixedPart + 10;
        body.Text("\tDEV_ID:evil\tERROR:evil");
        const std::vector<uint8_t> datagram = body.Datagram(kind.code, AdapterMac, static_cast<int>(length));
        NAS record = KnownDevice();
        ASSERT_TRUE(kind.parse(datagram.data(), datagram.size(), record)) << kind.name;
        // For login only the error field is checked here.
        if (kind.code != 0x42) {
            EXPECT_EQ(record.GetDevID(), "2.0") << kind.name;
        }
        EXPECT_EQ(record.GetError(), "") << kind.name;
    }
}

TEST(AnswerPackets, DiscoveryAnswerFillsTheRecord)
{
    const NAS r = ParsedDiscovery(
        "DEV_ID:2.1.0\tMOD_ID:Heron-2\tURL:http://192.168.1.20\tKEY:S0VZ\tERROR:none\t"
        "IP_2:33554442\tMAC_2:135458@3359830\tDHCP_2:1\tMask_2:255\tGateway_2:16777226\tDeviceNum:2\t"
        "WebGUIPort:8080\tDualPortMode:3\tPPPoE_Enable:1\tPPPoE_IP:67305985\tPPPoE_MASK:16777215\t"
        "PPPoE_DNS:134744072\tPPPoE_UserID:dsl\tPPPoE_PassWd:secret\tHDD_Exist:1\tNAS_ID:1@2\thdAmount:2\t"
        "totalVolSize:1.8T\ttotalUsedSize:20G\tftpPort:2121\tdisk1Size:931G\tdisk2Size:932G\traidType:RAID 1\t"
        "revision:r7\tisWireless:Y\tPACKET_VER:3\tTimeZone:Europe/Berlin\tIVOLUME:x\tpkgInstalled:torrent;media;\t"
        "customer:acme\tbayNum:4");
    EXPECT_EQ(r.GetMAC1String(), "02:11:22:33:44:55");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.lan1Dhcp, 1);
    EXPECT_EQ(r.hostName, "nas-one");
    EXPECT_EQ(r.ip1, "192.168.1.20");
    EXPECT_EQ(r.mask1, "255.255.255.0");
    EXPECT_EQ(r.gateway1, "192.168.1.1");
    EXPECT_EQ(r.dnsFromDhcp, 1);
    EXPECT_EQ(r.dns1, "8.8.8.8");
    EXPECT_EQ(r.dns2, "8.8.4.4");
    EXPECT_EQ(r.GetDevID(), "2.1.0");
    EXPECT_EQ(r.GetModID(), "Heron-2");
    EXPECT_EQ(r.GetURL(), "http://192.168.1.20");
    EXPECT_EQ(r.GetKey(), "S0VZ");
    EXPECT_EQ(r.GetError(), "none");
    EXPECT_EQ(r.GetIP2(), "10.0.0.2");
    EXPECT_EQ(r.GetMAC2String(), "02:11:22:33:44:56");
    EXPECT_EQ(r.lan2Dhcp, 1);
    EXPECT_EQ(r.GetMask2(), "255.0.0.0");
    EXPECT_EQ(r.GetGateway2(), "10.0.0.1");
    EXPECT_EQ(r.deviceNum, 2);
    EXPECT_EQ(r.GetWebGUIPort(), "8080");
    EXPECT_EQ(r.dualPortMode, 3);
    EXPECT_EQ(r.pppoeEnable, 1);
    EXPECT_EQ(r.GetPPPoEIP(), "1.2.3.4");
    EXPECT_EQ(r.GetPPPoEMask(), "255.255.255.0");
    EXPECT_EQ(r.GetPPPoEDNS(), "8.8.8.8");
    EXPECT_EQ(r.GetPPPoEUser(), "dsl");
    EXPECT_EQ(r.GetPPPoEPassword(), "secret");
    EXPECT_EQ(r.hddExist, 1);
    // NAS_ID uses the same @ form as MAC_2, so 1@2 gives 00:00:01:00:00:02.
    EXPECT_EQ(r.GetNASIDString(), "00:00:01:00:00:02");
    EXPECT_EQ(r.hdAmount, 2);
    EXPECT_EQ(r.GetTotalVolSize(), "1.8T");
    EXPECT_EQ(r.GetTotalUsedSize(), "20G");
    EXPECT_EQ(r.ftpPort, 2121);
    EXPECT_EQ(r.GetDisk1Size(), "931G");
    EXPECT_EQ(r.GetDisk2Size(), "932G");
    EXPECT_EQ(r.GetRAIDType(), "RAID 1");
    EXPECT_EQ(r.GetRevision(), "r7");
    EXPECT_EQ(r.isWireless, 1);
    EXPECT_EQ(r.GetTZCity(), "Europe/Berlin");
    EXPECT_EQ(r.GetPkgInstalled(), (std::vector<wxString>{"torrent", "media"}));
    EXPECT_EQ(r.GetCustomer(), "acme");
    EXPECT_EQ(r.bayNum, 4);
}

TEST(AnswerPackets, DiscoveryValuesReadAsTheirForms)
{
    // Gives the pkgInstalled cases an earlier list, so they can show whether it is kept or
    // replaced.
    NAS withPackages;
    withPackages.SetPkgInstalled({"kept"});
    struct Case
    {
        const char* text;
        std::function<void(const NAS&)> check;
    };
    // Records travel by copy, which keeps port 2 only of two-port devices.
    const Case cases[] = {
        {"isWireless:y", [](const NAS& r) { EXPECT_EQ(r.isWireless, 0); }},
        {"isWireless:Y", [](const NAS& r) { EXPECT_EQ(r.isWireless, 1); }},
        {"isWireless:Yes", [](const NAS& r) { EXPECT_EQ(r.isWireless, 0); }},
        {"pkgInstalled:a;b", [](const NAS& r) { EXPECT_EQ(r.GetPkgInstalled(), std::vector<wxString>{"a"}); }},
        {"pkgInstalled:", [](const NAS& r) { EXPECT_EQ(r.GetPkgInstalled(), std::vector<wxString>{"kept"}); }},
        {"DeviceNum:258", [](const NAS& r) { EXPECT_EQ(r.deviceNum, 2); }},
        {"DualPortMode:-1", [](const NAS& r) { EXPECT_EQ(r.dualPortMode, 255); }},
        {"ftpPort:65557", [](const NAS& r) { EXPECT_EQ(r.ftpPort, 21); }},
        {"ftpPort:99999999999999999999", [](const NAS& r) { EXPECT_EQ(r.ftpPort, 0xffff); }},
        {"hdAmount:two", [](const NAS& r) { EXPECT_EQ(r.hdAmount, 0); }},
        {"DeviceNum:2\tIP_2:", [](const NAS& r) { EXPECT_EQ(r.GetIP2(), "0.0.0.0"); }},
        {"DeviceNum:2\tIP_2:4294967296", [](const NAS& r) { EXPECT_EQ(r.GetIP2(), "255.255.255.255"); }},
        {"DeviceNum:2\tMAC_2:0@0", [](const NAS& r) { EXPECT_EQ(r.GetMAC2String(), "00:00:00:00:00:00"); }},
        {"HDD_Exist", [](const NAS& r) { EXPECT_EQ(r.hddExist, 0); }},
        {"MOD_ID:a\tMOD_ID:b", [](const NAS& r) { EXPECT_EQ(r.GetModID(), "b"); }},
        {"mod_id:x\tUnknown:y", [](const NAS& r) { EXPECT_EQ(r.GetModID(), ""); }},
        {"URL:http://h:8080/x", [](const NAS& r) { EXPECT_EQ(r.GetURL(), "http://h:8080/x"); }},
        {"MOD_ID:Caf\xc3\xa9", [](const NAS& r) { EXPECT_EQ(r.GetModID(), wxString::FromUTF8("Caf\xc3\xa9")); }},
    };
    // Numbers are cut to their field size. DeviceNum 258 = 0x102 keeps its low byte 2,
    // DualPortMode -1 becomes 255, and ftpPort 65557 wraps to 65557 - 65536 = 21. Values beyond
    // any integer saturate: ftpPort to 0xffff and IP_2 4294967296 to 255.255.255.255. Only an
    // exact Y sets isWireless, only ;-terminated packages count, keys are case-sensitive, the last
    // duplicate wins, and a URL keeps its inner colons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(ParsedDiscovery(c.text, withPackages));
    }
}

TEST(AnswerPackets, LargestAnswerWithOverlongValuesIsReadWhole)
{
    // 4312 minus 57 (a 12-byte header plus the 45-byte fixed part) minus 4 (the characters of
    // KEY:). A single value therefore brings the datagram to exactly the asserted 4312 bytes.
    const std::string longKey(4312 - 57 - 4, 'K');
    NAS record;
    const std::vector<uint8_t> datagram = DiscoveryFixedPart().Text("KEY:" + longKey).Datagram(0x02, AdapterMac);
    ASSERT_EQ(datagram.size(), 4312u);
    ASSERT_TRUE(DiscoverRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.GetKey(), wxString(longKey));

    PacketBytes fullName;
    // A host name of exactly 16 characters fills its field with no terminating zero. 21 zeros
    // complete the 45-byte fixed part (6 + 1 + 1 + 16 + 21), and the name must still be read
    // whole.
    fullName.Bytes(DeviceMac, 6).Byte(1).Byte(0).Text("0123456789abcdef");
    fullName.Text(std::string(21, '\0'));
    const std::vector<uint8_t> named = fullName.Datagram(0x02, AdapterMac);
    ASSERT_TRUE(DiscoverRespPacket().Parse(named.data(), named.size(), record));
    EXPECT_EQ(record.hostName, "0123456789abcdef");
}

TEST(AnswerPackets, SettingsAnswerTakesDnsFlagOnlyFromItsKey)
{
    // DEV_ID:3.0 contains no DNS key, so the flag keeps KnownDevice's 1. DDNS:0 sets it to 0.
    for (const auto& [text, expected] : {std::pair<std::string, uint8_t>{"DEV_ID:3.0", 1}, {"DDNS:0", 0}}) {
        NAS record = KnownDevice();
        const std::vector<uint8_t> datagram = NetworkFixedPart().Text(text).Datagram(0x04, AdapterMac);
        ASSERT_TRUE(ConfigurationRespPacket().Parse(datagram.data(), datagram.size(), record));
        EXPECT_EQ(record.dnsFromDhcp, expected) << text;
        EXPECT_EQ(record.status, 2);
        EXPECT_EQ(record.hostName, "nas-two");
        EXPECT_EQ(record.ip1, "10.0.0.20");
        EXPECT_EQ(record.dns1, "1.1.1.1");
        EXPECT_EQ(record.dns2, "9.9.9.9");
    }
}

TEST(AnswerPackets, SettingsAnswerIgnoresDiscoveryOnlyKeys)
{
    // pkgInstalled and ftpPort are ignored, so the old package stays and ftpPort stays at 21,
    // which KnownDevice never sets. TimeZone and PPPoE_UserID are taken.
    NAS record = KnownDevice();
    const std::vector<uint8_t> datagram =
        NetworkFixedPart().Text("pkgInstalled:x;\tftpPort:1\tTimeZone:UTC\tPPPoE_UserID:u").Datagram(0x04, AdapterMac);
    ASSERT_TRUE(ConfigurationRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.GetPkgInstalled(), std::vector<wxString>{"old-package"});
    EXPECT_EQ(record.ftpPort, 21);
    EXPECT_EQ(record.GetTZCity(), "UTC");
    EXPECT_EQ(record.GetPPPoEUser(), "u");
}

TEST(AnswerPackets, NetworkAnswerFillsFixedPartAndItsKeys)
{
    // This answer takes ERROR, revision, InitHDD and DDNS but ignores KEY, so the key stays S0VZ.
    NAS record = KnownDevice();
    const std::vector<uint8_t> datagram =
        NetworkFixedPart()
            .Text("DEV_ID:3.0\tERROR:WizardNetworkSetting\trevision:r9\tInitHDD:1\tDDNS:0\tKEY:new")
            .Datagram(0x06, AdapterMac);
    ASSERT_TRUE(ConfigNetworkRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.status, 2);
    EXPECT_EQ(record.gateway1, "10.0.0.1");
    EXPECT_EQ(record.GetError(), "WizardNetworkSetting");
    EXPECT_EQ(record.GetRevision(), "r9");
    EXPECT_EQ(record.initHdd, 1);
    EXPECT_EQ(record.dnsFromDhcp, 0);
    EXPECT_EQ(record.GetKey(), "S0VZ");
}

TEST(AnswerPackets, InitialisationAnswerFillsStatusAndDiskFlag)
{
    // An 8-byte fixed part: MAC, status 7 and the disk flag 1. This answer carries no host name,
    // so the known one stays.
    NAS record = KnownDevice();
    const std::vector<uint8_t> datagram =
        PacketBytes().Bytes(DeviceMac, 6).Byte(7).Byte(1).Text("MOD_ID:Heron-2\tERROR:e").Datagram(0x08, AdapterMac);
    ASSERT_TRUE(InitSystemRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.GetMAC1String(), "02:11:22:33:44:55");
    EXPECT_EQ(record.status, 7);
    EXPECT_EQ(record.initHdd, 1);
    EXPECT_EQ(record.GetModID(), "Heron-2");
    EXPECT_EQ(record.GetError(), "e");
    EXPECT_EQ(record.hostName, "known");
}

TEST(AnswerPackets, LoginAnswerReplacesSharesOnlyWithEntries)
{
    struct Case
    {
        const char* text;
        std::vector<wxString> shares;
        uint8_t isAdmin;
    };
    // Only entries closed by ; count, and an empty list keeps the old shares. Admin is set only by
    // an exact Yes.
    const Case cases[] = {
        {"SHARELIST:a,rw;b,r;", {"a,rw", "b,r"}, 0},
        {"SHARELIST:a,rw;b,r", {"a,rw"}, 0},
        {"SHARELIST:", {"old,rw"}, 0},
        {"ISADMIN:Yes", {"old,rw"}, 1},
        {"ISADMIN:yes", {"old,rw"}, 0},
    };
    for (const Case& c : cases) {
        NAS record = KnownDevice();
        // Starts isAdmin at the opposite of the expected value, so a parser that never writes it
        // fails the check.
        record.isAdmin = 1 - c.isAdmin;
        const std::vector<uint8_t> datagram = PacketBytes().Text(c.text).Datagram(0x42, AdapterMac);
        ASSERT_TRUE(AuthRespPacket().Parse(datagram.data(), datagram.size(), record)) << c.text;
        EXPECT_EQ(record.GetShareList(), c.shares) << c.text;
        // Only the ISADMIN cases check the flag.
        if (std::string(c.text).rfind("ISADMIN", 0) == 0) {
            EXPECT_EQ(record.isAdmin, c.isAdmin) << c.text;
        }
    }
}

TEST(AnswerPackets, LoginAnswerSetsResultAndMessage)
{
    // ERRCODE goes to result and ERRSTR to the error text. With no fixed part, MAC 1 stays at
    // KnownDevice's zeros.
    NAS record = KnownDevice();
    const std::vector<uint8_t> datagram =
        PacketBytes().Text("ERRCODE:3\tERRSTR:wrong password").Datagram(0x42, AdapterMac);
    ASSERT_TRUE(AuthRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.result, 3);
    EXPECT_EQ(record.GetError(), "wrong password");
    EXPECT_EQ(record.GetMAC1String(), "00:00:00:00:00:00");
}

TEST(AnswerPackets, WizardAnswerAddsToTheLists)
{
    // Unlike the login answer, ShareList and AddedUsers are appended after KnownDevice's entries.
    // ERR_CODE moves result from -1 to 0.
    NAS record = KnownDevice();
    const std::vector<uint8_t> datagram =
        NetworkFixedPart()
            .Text("ShareList:public,rw;media,r;\tAddedUsers:u1;\tERR_CODE:0\tDEVNODE:sda\tRAIDTYPE:RAID 0\tDDNS:1")
            .Datagram(0x4a, AdapterMac);
    ASSERT_TRUE(WIZ_ConfigRespPacket().Parse(datagram.data(), datagram.size(), record));
    EXPECT_EQ(record.GetShareList(), (std::vector<wxString>{"old,rw", "public,rw", "media,r"}));
    EXPECT_EQ(record.GetAddedUsers(), (std::vector<wxString>{"old-user", "u1"}));
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.GetDevNode(), "sda");
    EXPECT_EQ(record.GetRAIDType(), "RAID 0");
    EXPECT_EQ(record.dnsFromDhcp, 1);
    EXPECT_EQ(record.hostName, "nas-two");
}

TEST(AnswerPackets, ProgressAnswerYieldsPercentAndStage)
{
    NAS record = KnownDevice();
    // A 9-byte fixed part: MAC, status 7, percent 50 and stage 3, so 12 + 9 = 21 bytes in all.
    const std::vector<uint8_t> datagram = PacketBytes().Bytes(DeviceMac, 6).Byte(7).Byte(50).Byte(3).Datagram(0x09, AdapterMac);
    ASSERT_EQ(datagram.size(), 21u);
    int progress = 0, stage = 0;
    ASSERT_TRUE(ProgressPacket().Parse(datagram.data(), datagram.size(), record, progress, stage));
    EXPECT_EQ(progress, 50);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(record.status, 7);
    EXPECT_EQ(record.GetDevID(), "1.0");
    EXPECT_EQ(record.hostName, "known");
}

TEST(AnswerPackets, HeaderIsReadWithBoundsChecks)
{
    // The header length counts header plus body: 12 + 2 = 14. Magic and code are both 0x42 here.
    // 11 bytes, one short of a header, must be refused.
    const std::vector<uint8_t> datagram = PacketBytes().Text("ab").Datagram(0x42, AdapterMac);
    BeaconHeader header;
    ASSERT_TRUE(BeaconPacket::PeekHeader(datagram.data(), datagram.size(), header));
    EXPECT_EQ(header.magic, 0x42);
    EXPECT_EQ(header.version, 2);
    EXPECT_EQ(header.code, 0x42);
    EXPECT_EQ(MacText(header.mac), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(header.length, 14);
    EXPECT_FALSE(BeaconPacket::PeekHeader(datagram.data(), 11, header));
}
