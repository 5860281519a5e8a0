/*
 * Pins down the request datagrams byte for byte: discovery, settings query, login, network
 * settings, wizard settings and the full settings request. Expected bytes are assembled with
 * PacketBytes from a fixed record. Text parts are split at TABs to check field by field, with
 * passwords decrypted through the shared RSA test key. The remaining tests hold each builder to
 * its refusals: a value that would add a field, a password that cannot be encrypted, or text that
 * overflows the buffer must fail the build and leave only the 12-byte header.
 */
#include "AnswerDatagram.h"
#include "PacketBytes.h"
#include "TestRsaKey.h"

#include "discovery/AuthPacket.h"
#include "discovery/ConfigNetworkPacket.h"
#include "discovery/ConfigurationPacket.h"
#include "discovery/DiscoverPacket.h"
#include "discovery/DiscoverRespPacket.h"
#include "discovery/GetConfigPacket.h"
#include "discovery/NAS.h"
#include "discovery/TextPartWriter.h"
#include "discovery/WIZ_ConfigPacket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Fixed MAC addresses let the header and the device field be compared exactly.
const uint8_t LocalMac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
const uint8_t DeviceMac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// A static-addressed device record from which every byte-exact expectation below is written; its
// empty dns2 is sent as all ones.
NAS NetworkRecord()
{
    NAS record;
    std::copy(DeviceMac, DeviceMac + 6, record.mac1);
    record.lan1Dhcp = 0;
    record.hostName = "storage";
    record.ip1 = "192.168.1.20";
    record.mask1 = "255.255.255.0";
    record.gateway1 = "192.168.1.1";
    record.dnsFromDhcp = 1;
    record.dns1 = "8.8.8.8";
    record.dns2 = "";
    record.SetDevID("2.1.0");
    record.SetModID("Heron-2");
    record.SetURL("http://192.168.1.20");
    record.SetError("WizardNetworkSetting");
    record.SetTZCity("Asia/Kolkata");
    record.SetTZData("IST-5:30");
    record.SetTZValue("+0530");
    record.SetCurDate("2026/12/12");
    record.SetCurTime("13:57:00");
    return record;
}

// The fixed part of network and wizard requests: device MAC, lan1Dhcp, 16-byte host name, IP,
// mask, gateway, dnsFromDhcp, dns1 and dns2. That is 6+1+16+4+4+4+1+4+4 = 44 bytes, so after the
// 12-byte header the text part starts at 56.
PacketBytes NetworkFixedPart()
{
    PacketBytes bytes;
    bytes.Bytes(DeviceMac, 6).Byte(0).HostName("storage");
    bytes.Address("192.168.1.20").Address("255.255.255.0").Address("192.168.1.1");
    // dns2 is empty, and an address that is none goes out as 255.255.255.255.
    bytes.Byte(1).Address("8.8.8.8").Address("255.255.255.255");
    return bytes;
}

// The text part split at every TAB, empty fields kept.
std::vector<std::string> TextFields(const std::vector<uint8_t>& datagram, size_t textStart)
{
    std::vector<std::string> fields;
    std::string text(datagram.begin() + static_cast<long>(textStart), datagram.end());
    size_t start = 0;
    for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', start)) {
        fields.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    // The text after the last TAB is always a field, so a leading TAB gives an empty first field
    // and "a\tb" gives two.
    fields.push_back(text.substr(start));
    return fields;
}

std::string ValueOf(const std::string& field)
{
    // A field with no colon makes find return npos, and npos + 1 wraps to 0, so the whole field is
    // returned.
    return field.substr(field.find(':') + 1);
}

// Decryption yields the text with its terminating NUL, so expected plaintexts carry one.
std::vector<uint8_t> WithNul(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// One byte-exact case: build runs the builder, and expected holds the datagram it must equal.
struct ExactCase
{
    const char* name;
    std::function<std::vector<uint8_t>()> build;
    std::vector<uint8_t> expected;
};

std::vector<uint8_t> Built(BeaconPacket& packet, bool built)
{
    // A failed build is reported, but its bytes are still returned, so the comparison shows what
    // was produced.
    EXPECT_TRUE(built);
    return PacketBytes::Of(packet);
}

// Values as a typed entry or a device's text could hold them: each carries
// one character that would end its field, its text or a line of the device.
std::vector<std::pair<const char*, wxString>> SplittingValues()
{
    // Each value is 13 characters, with the splitting character followed by text shaped like a
    // login field. The NUL one is built with an explicit length, since a literal would end at the
    // NUL.
    return {{"TAB", "p\tSHARE_REQ:0"},
            {"NUL", wxString(L"p\0SHARE_REQ:0", 13)},
            {"CR", "p\rSHARE_REQ:0"},
            {"LF", "p\nSHARE_REQ:0"}};
}

// True when the builder refused: nothing sendable, the buffer back to an
// empty header.
bool RefusedBuild(BeaconPacket& packet, bool built)
{
    // A false return alone is not enough: the packet must also hold nothing past its 12-byte
    // header.
    return !built && packet.Length() == 12;
}

// A settings record with one value spoiled, for the network-settings or the
// wizard's request.
struct SpoiledRecord
{
    const char* field;
    enum Request { Network, Wizard } request;
    // spoil writes the tested value into one field of an otherwise buildable record.
    std::function<void(NAS& record, const wxString& value)> spoil;
};

} // namespace

TEST(RequestPackets, AreBuiltByteForByte)
{
    const std::vector<ExactCase> cases = {
        {"discovery",
         [] {
             DiscoverPacket packet;
             // The discovery body is the local address and mask, 8 bytes, making the 20-byte
             // request checked in the next test.
             return Built(packet, packet.Build(LocalMac, inet_addr("192.168.1.10"), inet_addr("255.255.255.0")));
         },
         PacketBytes().Address("192.168.1.10").Address("255.255.255.0").Datagram(0x01, LocalMac)},
        {"settings query",
         [] {
             GetConfigPacket packet;
             return Built(packet, packet.Build(NetworkRecord(), LocalMac));
         },
         PacketBytes().Bytes(DeviceMac, 6).Datagram(0x91, LocalMac)},
        {"login with both requests",
         [] {
             AuthPacket packet;
             return Built(packet, packet.Build(LocalMac, NetworkRecord(), "u", "p", true, true));
         },
         PacketBytes()
             .Bytes(DeviceMac, 6)
             .Text("USERNAME:u\tPASSWORD:p\tSHARE_REQ:1\tFTP_REQ:1")
             .Datagram(0x41, LocalMac)},
        {"login without requests",
         [] {
             AuthPacket packet;
             return Built(packet, packet.Build(LocalMac, NetworkRecord(), "admin", "s3cret", false, false));
         },
         PacketBytes()
             .Bytes(DeviceMac, 6)
             .Text("USERNAME:admin\tPASSWORD:s3cret\tSHARE_REQ:0\tFTP_REQ:0")
             .Datagram(0x41, LocalMac)},
        {"network settings without PPPoE",
         [] {
             ConfigNetworkPacket packet;
             return Built(packet, packet.Build(NetworkRecord(), LocalMac));
         },
         NetworkFixedPart()
             .Text("DEV_ID:2.1.0\tMOD_ID:Heron-2\tURL:http://192.168.1.20\tERROR:WizardNetworkSetting\tDDNS:1")
             .Datagram(0x05, LocalMac)},
        {"wizard settings, time only",
         [] {
             WIZ_ConfigPacket packet;
             return Built(packet, packet.Build(NetworkRecord(), LocalMac));
         },
         NetworkFixedPart()
             .Text("\tTZCITY:Asia/Kolkata\tTZDATA:IST-5:30\tCURDATE:2026/12/12\tCURTIME:13:57:00")
             .Datagram(0x49, LocalMac)},
        {"wizard settings, everything",
         [] {
             NAS record = NetworkRecord();
             record.SetDevNode("sda");
             record.SetDisk("1");
             record.SetInterface("sata");
             record.SetFSType("ext4");
             record.SetRAIDType("RAID1");
             record.AddUser("u1");
             record.AddUser("u2");
             record.SetAdminPW("adm");
             WIZ_ConfigPacket packet;
             return Built(packet, packet.Build(record, LocalMac));
         },
         NetworkFixedPart()
             .Text("\tDEVNODE:sda\tDISK:1\tINTERFACE:sata\tFSTYPE:ext4\tRAIDTYPE:RAID1"
                   "\tTZCITY:Asia/Kolkata\tTZDATA:IST-5:30\tCURDATE:2026/12/12\tCURTIME:13:57:00"
                   "\tAddedUsers:u1;u2;\tADMIN_PW:adm")
             .Datagram(0x49, LocalMac)},
        {"narrow text in the locale's encoding",
         [] {
             AuthPacket packet;
             return Built(packet,
                          packet.Build(LocalMac, NetworkRecord(), wxString::FromUTF8("J\xc3\xb6rg"), "p", true, false));
         },
         PacketBytes()
             .Bytes(DeviceMac, 6)
             .Text("USERNAME:J\xc3\xb6rg\tPASSWORD:p\tSHARE_REQ:1\tFTP_REQ:0")
             .Datagram(0x41, LocalMac)},
    };
    for (const ExactCase& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.name;
}

TEST(RequestPackets, DiscoveryRequestIsTwentyBytes)
{
    DiscoverPacket packet;
    ASSERT_TRUE(packet.Build(LocalMac, 0, 0));
    // 12 header bytes plus the 8-byte body; bytes 10 and 11 hold that length, high byte first.
    EXPECT_EQ(packet.Length(), 20);
    EXPECT_EQ(packet.Data()[10], 0x00);
    EXPECT_EQ(packet.Data()[11], 0x14);
}

TEST(RequestPackets, AddressThatIsNoneIsSentAsAllOnes)
{
    // An empty text, a trailing dot, three parts and a name each fail to parse.
    for (const char* text : {"", "192.168.1.1.", "8.8.4", "gateway"}) {
        NAS record = NetworkRecord();
        record.gateway1 = text;
        ConfigNetworkPacket packet;
        ASSERT_TRUE(packet.Build(record, LocalMac)) << text;
        // The gateway sits at 12 + 6 + 1 + 16 + 4 + 4 = 43, after the header, MAC, DHCP byte, host
        // name, IP and mask.
        const std::vector<uint8_t> gateway(packet.Data() + 43, packet.Data() + 47);
        EXPECT_EQ(gateway, std::vector<uint8_t>(4, 0xff)) << text;
    }
}

TEST(RequestPackets, NetworkSettingsWithPPPoEStartWithItsFields)
{
    const TestRsaKey& key = TestRsaKey::Shared();
    NAS record = NetworkRecord();
    record.pppoeEnable = 1;
    record.SetPPPoEUser(wxString("dsl-user"));
    record.SetPPPoEPassword(wxString("dsl-pass"));
    // The PPPoE password is sent encrypted, so the record needs the key.
    record.SetKey(std::string(key.SubjectPublicKeyInfoBase64().mb_str()));

    ConfigNetworkPacket packet;
    ASSERT_TRUE(packet.Build(record, LocalMac));
    // With PPPoE, its three fields precede the five fixed ones, 8 in all.
    const std::vector<std::string> fields = TextFields(PacketBytes::Of(packet), 56);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "PPPoE_Enable:1");
    EXPECT_EQ(fields[1], "PPPoE_ID:dsl-user");
    EXPECT_EQ(key.Decrypt(ValueOf(fields[2])), WithNul("dsl-pass"));
    EXPECT_EQ(fields[3], "DEV_ID:2.1.0");
    EXPECT_EQ(fields[7], "DDNS:1");
}

// Builds the full settings request from two records. current supplies the present address and the
// key; edit holds the new values, including a second port and both passwords.
class FullSettingsRequest : public testing::Test
{
protected:
    FullSettingsRequest()
    {
        current.ip1 = "192.168.1.20";
        current.SetKey(std::string(key.Pkcs1Base64().mb_str()));
        edit = NetworkRecord();
        edit.ip1 = "192.168.1.30";
        edit.deviceNum = 2;
        edit.SetIP2Addr(inet_addr("10.0.0.2"));
        edit.SetMask2Addr(inet_addr("255.0.0.0"));
        edit.SetGateway2Addr(inet_addr("10.0.0.1"));
        edit.lan2Dhcp = 1;
        edit.dualPortMode = 3;
        edit.SetWebGUIPort("8080");
        edit.SetPPPoEUser(wxString("dsl-user"));
        edit.SetPPPoEPassword(wxString("dsl-pass"));
        edit.SetLoginPassword("login-pass");
    }

    std::vector<uint8_t> Build()
    {
        ConfigurationPacket packet;
        EXPECT_TRUE(packet.Build(current, LocalMac, edit));
        return PacketBytes::Of(packet);
    }

    bool Refused()
    {
        ConfigurationPacket packet;
        const bool built = packet.Build(current, LocalMac, edit);
        // The same check as RefusedBuild, against the full settings request.
        return !built && packet.Length() == 12;
    }

    const TestRsaKey& key = TestRsaKey::Shared();
    NAS current;
    NAS edit;
};

TEST_F(FullSettingsRequest, FixedPartTakesPresentAddressFromCurrentDevice)
{
    const std::vector<uint8_t> datagram = Build();
    const std::vector<uint8_t> expected = PacketBytes()
                                              .Bytes(DeviceMac, 6)
                                              .Address("192.168.1.20")
                                              .Byte(0)
                                              .HostName("storage")
                                              .Address("192.168.1.30")
                                              .Address("255.255.255.0")
                                              .Address("192.168.1.1")
                                              .Byte(1)
                                              .Address("8.8.8.8")
                                              .Address("255.255.255.255")
                                              .Datagram(0x03, LocalMac, static_cast<int>(datagram.size()));
    ASSERT_GE(datagram.size(), 60u);
    EXPECT_EQ(std::vector<uint8_t>(datagram.begin(), datagram.begin() + 60), expected);
}

TEST_F(FullSettingsRequest, TextCarriesEncryptedPasswordsAndOneEmptyField)
{
    const std::vector<std::string> fields = TextFields(Build(), 60);
    ASSERT_EQ(fields.size(), 21u);
    const std::vector<std::string> plain = {
        "IP_2:" + std::to_string(0x0200000a), "MAC_2:0@0", "DHCP_2:1", "Mask_2:255",
        "Gateway_2:" + std::to_string(0x0100000a), "DeviceNum:2", "WebGUIPort:8080", "DualPortMode:3",
        "PPPoE_Enable:0", "PPPoE_ID:dsl-user"};
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 10), plain);
    EXPECT_EQ(fields[10].substr(0, 9), "PPPoE_PW:");
    EXPECT_EQ(key.Decrypt(ValueOf(fields[10])), WithNul("dsl-pass"));
    // The field between the PPPoE password and the time zone is empty.
    EXPECT_EQ(fields[11], "");
    const std::vector<std::string> tail = {"TZCITY:Asia/Kolkata", "TZDATA:IST-5:30", "TZVALUE:+0530",
                                           "CURDATE:2026/12/12", "CURTIME:13:57:00", "VOL_FSTYPE:",
                                           "VOL_RAIDTYPE:", "VOL_DISK:"};
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 12, fields.begin() + 20), tail);
    EXPECT_EQ(fields[20].substr(0, 5), "PASS:");
    EXPECT_EQ(key.Decrypt(ValueOf(fields[20])), WithNul("login-pass"));
}

TEST_F(FullSettingsRequest, TwoModelsGoWithoutPPPoEFields)
{
    // Only the exact names Avocet-32 and Gull-4 drop the three PPPoE fields, taking 21 down to 18;
    // a different case or a trailing space keeps them.
    const std::pair<const char*, size_t> cases[] = {
        {"Avocet-32", 18u}, {"Gull-4", 18u}, {"avocet-32", 21u}, {"Gull-4 ", 21u}};
    for (const auto& [model, fieldCount] : cases) {
        edit.SetModID(model);
        const std::vector<std::string> fields = TextFields(Build(), 60);
        ASSERT_EQ(fields.size(), fieldCount) << model;
        // The empty field sits ten from the end either way. The field before it is PPPoE_PW with
        // PPPoE and DualPortMode without: index 10 of 21, or 7 of 18.
        EXPECT_EQ(fields[fieldCount - 10], "") << model;
        EXPECT_EQ(fields[fieldCount - 11].substr(0, 4), fieldCount == 18u ? "Dual" : "PPPo") << model;
    }
}

TEST_F(FullSettingsRequest, RefusedWhenAPasswordCannotBeEncrypted)
{
    // Snapshots are restored before each case, so every spoil starts from a buildable pair.
    const NAS ready = edit;
    const NAS readyCurrent = current;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no key", [&] { current.SetKey(""); }},
        {"key text that is no key", [&] { current.SetKey("bm90IGEga2V5"); }},
        {"huge key text", [&] { current.SetKey(std::string(20000, 'A')); }},
        {"key only on the edit copy",
         [&] {
             edit.SetKey(std::string(current.GetKey().mb_str()));
             current.SetKey("");
         }},
        {"login password too long", [&] { edit.SetLoginPassword(wxString(key.ModulusBytes() - 41, 'x')); }},
        {"PPPoE password too long", [&] { edit.SetPPPoEPassword(wxString(key.ModulusBytes() - 41, 'x')); }},
    };
    for (const auto& [name, spoil] : cases) {
        edit = ready;
        current = readyCurrent;
        spoil();
        EXPECT_TRUE(Refused()) << name;
    }
}

TEST_F(FullSettingsRequest, RefusedWhenAValueWouldSplitItsField)
{
    const NAS ready = edit;
    const std::vector<std::pair<const char*, std::function<void(const wxString&)>>> cases = {
        {"typed PPPoE user",
         [&](const wxString& v) {
             edit.pppoeEnable = 1;
             edit.SetPPPoEUser(v);
         }},
        {"typed PPPoE password, sent encrypted",
         [&](const wxString& v) {
             edit.pppoeEnable = 1;
             edit.SetPPPoEPassword(v);
         }},
        {"login password, sent encrypted", [&](const wxString& v) { edit.SetLoginPassword(v); }},
        {"host name", [&](const wxString& v) { edit.hostName = v; }},
        {"time zone", [&](const wxString& v) { edit.SetTZCity(v); }},
    };
    // Every splitting character is tried in every field, whether that field is sent plain or
    // encrypted.
    for (const auto& [character, value] : SplittingValues()) {
        for (const auto& [field, spoil] : cases) {
            edit = ready;
            spoil(value);
            EXPECT_TRUE(Refused()) << field << " with " << character;
        }
    }
}

TEST_F(FullSettingsRequest, LongestPasswordThatFitsTheKeyIsSent)
{
    // ModulusBytes - 43 characters plus the NUL just fit the padding.
    const std::string longest(key.ModulusBytes() - 43, 'x');
    edit.SetLoginPassword(longest);
    const std::vector<std::string> fields = TextFields(Build(), 60);
    // The login password is the last field.
    EXPECT_EQ(key.Decrypt(ValueOf(fields.back())), WithNul(longest));
}

TEST_F(FullSettingsRequest, PPPoEPasswordOfModelWithoutPPPoEIsNotNeeded)
{
    edit.SetModID("Gull-4");
    // A modulus-length password could never be encrypted, yet Gull-4 sends no PPPoE password, so
    // the build goes through.
    edit.SetPPPoEPassword(wxString(key.ModulusBytes(), 'x'));
    EXPECT_FALSE(Refused());
}

TEST(RequestPackets, NetworkSettingsWithPPPoERefusedWithoutKey)
{
    NAS record = NetworkRecord();
    record.pppoeEnable = 1;
    ConfigNetworkPacket packet;
    // PPPoE is on but no key is set, so there is nothing to encrypt the password with; the build
    // is refused and only the header is left.
    EXPECT_FALSE(packet.Build(record, LocalMac));
    EXPECT_EQ(packet.Length(), 12);
}

TEST(RequestPackets, NeverWritePastTheBuffer)
{
    // 5000 characters exceed the 4312-byte limit measured by TextThatExactlyFillsTheBufferIsSent.
    const wxString huge(5000, 'x');
    const std::vector<std::pair<const char*, std::function<bool(BeaconPacket*&)>>> cases = {
        {"device-supplied firmware text",
         [&](BeaconPacket*& p) {
             NAS record = NetworkRecord();
             record.SetDevID(std::string(huge.mb_str()));
             auto* packet = new ConfigNetworkPacket;
             p = packet;
             return packet->Build(record, LocalMac);
         }},
        {"administrator password",
         [&](BeaconPacket*& p) {
             NAS record = NetworkRecord();
             record.SetAdminPW(huge);
             auto* packet = new WIZ_ConfigPacket;
             p = packet;
             return packet->Build(record, LocalMac);
         }},
        {"many users",
         [&](BeaconPacket*& p) {
             NAS record = NetworkRecord();
             // 1000 users of "user;" make 5000 bytes of added-user text.
             for (int i = 0; i < 1000; ++i)
                 record.AddUser("user");
             auto* packet = new WIZ_ConfigPacket;
             p = packet;
             return packet->Build(record, LocalMac);
         }},
        {"user name",
         [&](BeaconPacket*& p) {
             auto* packet = new AuthPacket;
             p = packet;
             return packet->Build(LocalMac, NetworkRecord(), huge, "p", true, true);
         }},
    };
    for (const auto& [name, build] : cases) {
        BeaconPacket* packet = nullptr;
        EXPECT_FALSE(build(packet)) << name;
        EXPECT_EQ(packet->Length(), 12) << name;
        delete packet;
    }
}

TEST(RequestPackets, TextThatExactlyFillsTheBufferIsSent)
{
    // Header, device MAC and the login text with an empty user name; the user name then gets
    // exactly the bytes that are left.
    const size_t fixed = 12 + 6 + std::string("USERNAME:\tPASSWORD:p\tSHARE_REQ:1\tFTP_REQ:1").size();
    AuthPacket fits;
    // 4312 bytes in all is accepted; one byte more is refused.
    EXPECT_TRUE(fits.Build(LocalMac, NetworkRecord(), wxString(4312 - fixed, 'u'), "p", true, true));
    EXPECT_EQ(fits.Length(), 4312);
    AuthPacket overflows;
    EXPECT_FALSE(overflows.Build(LocalMac, NetworkRecord(), wxString(4313 - fixed, 'u'), "p", true, true));
}

TEST(RequestPackets, HostNameLongerThanItsFieldIsCut)
{
    NAS record = NetworkRecord();
    record.hostName = wxString(40, 'h');
    ConfigNetworkPacket packet;
    ASSERT_TRUE(packet.Build(record, LocalMac));
    // The host name field starts at 12 + 6 + 1 = 19 and is 16 bytes long. Byte 35 is already the
    // first IP byte, 192, so nothing spilled past the 16.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.Data()) + 19, 16), std::string(16, 'h'));
    EXPECT_EQ(packet.Data()[35], 192);
}

TEST(RequestPackets, TextWithoutANarrowFormIsRefused)
{
    // In the C locale the umlaut has no narrow form, so the conversion fails and the build must be
    // refused.
    std::setlocale(LC_ALL, "C");
    AuthPacket packet;
    const bool built = packet.Build(LocalMac, NetworkRecord(), wxString::FromUTF8("J\xc3\xb6rg"), "p", true, true);
    // The locale is process-wide, so it is put back before the check and later tests keep
    // converting UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_FALSE(built);
}

TEST(RequestPackets, AddressFieldOfTheTextPartIsDecimalAllOnesForNone)
{
    TextPartWriter text;
    for (const char* dotted : {"10.0.0.2", "", "10.0.0.2.", "host"})
        text.Address("IP_2", dotted);
    EXPECT_FALSE(text.Failed());
    EXPECT_EQ(text.Content(), "IP_2:33554442\tIP_2:4294967295\tIP_2:4294967295\tIP_2:4294967295");
}

// A value never adds a field of its own to a request: the whole request is
// refused and nothing can be sent. The device's own texts, sent back to it,
// are held to the same rule.
TEST(RequestPackets, EveryRequestRefusesAValueThatWouldSplitItsField)
{
    const wxString keyText = TestRsaKey::Shared().SubjectPublicKeyInfoBase64();
    // Each record has PPPoE on with user, password and key, so the PPPoE fields are really sent
    // and the spoiled value lands in the text.
    const auto refusedRecord = [&](const SpoiledRecord& c, const wxString& value) {
        NAS record = NetworkRecord();
        record.pppoeEnable = 1;
        record.SetPPPoEUser(wxString("dsl-user"));
        record.SetPPPoEPassword(wxString("dsl-pass"));
        record.SetKey(std::string(keyText.mb_str()));
        c.spoil(record, value);
        if (c.request == SpoiledRecord::Wizard) {
            WIZ_ConfigPacket packet;
            return RefusedBuild(packet, packet.Build(record, LocalMac));
        }
        ConfigNetworkPacket packet;
        return RefusedBuild(packet, packet.Build(record, LocalMac));
    };
    const auto refusedLogin = [](const wxString& user, const wxString& password) {
        AuthPacket packet;
        return RefusedBuild(packet, packet.Build(LocalMac, NetworkRecord(), user, password, true, true));
    };
    const SpoiledRecord cases[] = {
        {"network PPPoE user", SpoiledRecord::Network, [](NAS& r, const wxString& v) { r.SetPPPoEUser(v); }},
        {"network PPPoE password", SpoiledRecord::Network, [](NAS& r, const wxString& v) { r.SetPPPoEPassword(v); }},
        {"network host name", SpoiledRecord::Network, [](NAS& r, const wxString& v) { r.hostName = v; }},
        {"wizard administrator password", SpoiledRecord::Wizard, [](NAS& r, const wxString& v) { r.SetAdminPW(v); }},
        {"wizard added user", SpoiledRecord::Wizard,
         [](NAS& r, const wxString& v) {
             r.AddUser("u1");
             r.AddUser(v);
         }},
        {"wizard time zone", SpoiledRecord::Wizard, [](NAS& r, const wxString& v) { r.SetTZCity(v); }},
    };
    // Each request is sent with a harmless value in the same place.
    EXPECT_FALSE(refusedLogin("p SHARE_REQ:0", "p SHARE_REQ:0"));
    // The harmless value has a space where the splitting character goes, so any refusal below
    // comes from that character alone.
    for (const SpoiledRecord& c : cases)
        EXPECT_FALSE(refusedRecord(c, "p SHARE_REQ:0")) << c.field;
    for (const auto& [character, value] : SplittingValues()) {
        // The NUL case must keep all 13 characters; otherwise the NUL and what follows it would
        // never reach the builder.
        ASSERT_EQ(value.length(), 13u) << character;
        EXPECT_TRUE(refusedLogin(value, "p")) << "login user with " << character;
        EXPECT_TRUE(refusedLogin("u", value)) << "login password with " << character;
        for (const SpoiledRecord& c : cases)
            EXPECT_TRUE(refusedRecord(c, value)) << c.field << " with " << character;
    }
}

namespace
{

// What a device reported, each text ending in a line break of its own.
const std::string ReportedText = "DEV_ID:2.1.0\n\tMOD_ID:Heron-2\r\tURL:http://192.168.1.20\r\n"
                                 "\tERROR:WizardNetworkSetting\n\tWebGUIPort:8080\r\n"
                                 "\tPPPoE_Enable:0\tPPPoE_UserID:dsl-user\n\tPPPoE_PassWd:dsl-pass\r";

NAS ReportedRecord(const std::string& keyText)
{
    answer::Device device;
    device.mac1 = "02:11:22:33:44:55";
    device.ip1 = "192.168.1.20";
    device.hostName = "storage";
    // The reported text has every kind of line break and ends with the key field. It goes through
    // a real discovery answer, so the record holds what parsing makes of it.
    device.text = ReportedText + "\tKEY:" + keyText;
    const answer::Bytes datagram = answer::Discovery(device, 2, answer::MacOf("00:1a:2b:3c:4d:5e"));
    NAS record;
    EXPECT_TRUE(DiscoverRespPacket().Parse(datagram.data(), datagram.size(), record));
    return record;
}

} // namespace

// A device's own texts go back to it as it sent them, line breaks and all;
// only what the user types must be free of them.
TEST(RequestPackets, DeviceTextsGoBackAsReceived)
{
    const TestRsaKey& key = TestRsaKey::Shared();
    const NAS reported = ReportedRecord(std::string(key.Pkcs1Base64().mb_str()));

    ConfigNetworkPacket network;
    // PPPoE is off in the report, so the network text holds only the device's own fields and DDNS,
    // each keeping its line break.
    const std::vector<std::string> fields = TextFields(Built(network, network.Build(reported, LocalMac)), 56);
    const std::vector<std::string> expected = {"DEV_ID:2.1.0\n", "MOD_ID:Heron-2\r", "URL:http://192.168.1.20\r\n",
                                               "ERROR:WizardNetworkSetting\n", "DDNS:0"};
    EXPECT_EQ(fields, expected);

    NAS current = reported;
    NAS edit = reported;
    edit.SetLoginPassword("login-pass");
    ConfigurationPacket settings;
    const std::vector<std::string> sent = TextFields(Built(settings, settings.Build(current, LocalMac, edit)), 60);
    ASSERT_EQ(sent.size(), 21u);
    EXPECT_EQ(sent[6], "WebGUIPort:8080\r\n");
    EXPECT_EQ(sent[8], "PPPoE_Enable:0");
    EXPECT_EQ(sent[9], "PPPoE_ID:dsl-user\n");
    // The reported PPPoE password is encrypted with its carriage return intact.
    EXPECT_EQ(key.Decrypt(ValueOf(sent[10])), WithNul("dsl-pass\r"));

    // Typed into the PPPoE entries, the same texts are refused.
    edit.pppoeEnable = 1;
    // With PPPoE enabled, the same user text counts as typed, so its line break now refuses the
    // build. The reused packet must also be back to just its header.
    EXPECT_TRUE(RefusedBuild(settings, settings.Build(current, LocalMac, edit))) << "typed PPPoE account";
    NAS typed = reported;
    typed.pppoeEnable = 1;
    typed.SetPPPoEUser(wxString("dsl-user"));
    // A typed password with a newline is refused even though it would be sent encrypted.
    typed.SetPPPoEPassword(wxString("dsl-pass\n"));
    EXPECT_TRUE(RefusedBuild(network, network.Build(typed, LocalMac))) << "typed PPPoE password";
}

// A TAB or NUL would still split the device's reader, wherever it came from.
TEST(RequestPackets, ReportedTextThatWouldSplitItsFieldIsRefused)
{
    const NAS reported = ReportedRecord(std::string(TestRsaKey::Shared().Pkcs1Base64().mb_str()));
    struct Case
    {
        const char* field;
        bool inWizardRequest;
        std::function<void(NAS&, const std::string&)> spoil;
    };
    const Case cases[] = {
        {"firmware", true, [](NAS& r, const std::string& v) { r.SetDevID(v); }},
        {"web port", false, [](NAS& r, const std::string& v) { r.SetWebGUIPort(v); }},
        {"PPPoE user", false, [](NAS& r, const std::string& v) { r.SetPPPoEUser(v); }},
        {"PPPoE password", false, [](NAS& r, const std::string& v) { r.SetPPPoEPassword(v); }},
    };
    // TAB and an embedded NUL; the NUL string is built with an explicit length of 13.
    for (const std::string& value : {std::string("1\tSHARE_REQ:0"), std::string("1\0SHARE_REQ:0", 13)}) {
        for (const Case& c : cases) {
            NAS record = reported;
            c.spoil(record, value);
            ConfigNetworkPacket network;
            ConfigurationPacket settings;
            // The firmware value is checked through the ConfigNetworkPacket build. The other
            // fields go through the full settings request, with the unspoiled report as current
            // and the spoiled one as edit.
            EXPECT_TRUE(c.inWizardRequest ? RefusedBuild(network, network.Build(record, LocalMac))
                                          : RefusedBuild(settings, settings.Build(reported, LocalMac, record)))
                << c.field;
        }
    }
}
