// Checks the test network and the simulated device with datagrams written
// by hand, independent of the program's own packet code.
#include "tests/netns/SimDevices.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The SegmentSocket binds to this port and every broadcast goes to it, so a test's socket hears
// the requests on its segment as well as the answers; Collect and CollectAll sort them by the code
// byte.
const uint16_t kProtocolPort = 50127;

// Discovery request (code 0x01) of adapter lsa0, MAC 02:4c:53:00:00:01,
// address 192.0.2.1/24, as the harness sets that adapter up.
const Bytes kDiscoverRequest = {
    0x00, 0x42,                          // magic
    0x02,                                // version
    0x01,                                // code: discovery
    0x02, 0x4c, 0x53, 0x00, 0x00, 0x01,  // MAC of lsa0
    0x00, 0x14,                          // length 20
    192,  0,    2,    1,                 // address of lsa0
    255,  255,  255,  0,                 // its mask
};

// Fixed part of the discovery answer of device 0-0 with its start settings.
const Bytes kDevice00FixedPart = {
    0x02, 0x4c, 0x10, 0x00, 0x00, 0x01,                     // MAC of port 1
    0x01,                                                   // status: Online
    0x00,                                                   // no DHCP
    's',  'i',  'm',  'd',  'e',  'v',  '-',  '0',  '-', '0',  // host name
    0,    0,    0,    0,    0,    0,                        // padded to 16
    192,  0,    2,    10,                                   // address of port 1
    255,  255,  255,  0,                                    // mask
    192,  0,    2,    1,                                    // gateway
    0x00,                                                   // DNS not from DHCP
    192,  0,    2,    1,                                    // first DNS server
    0,    0,    0,    0,                                    // second DNS server
};

// The packet code sits at byte 3 of every datagram, after the two magic bytes and the version
// byte, as kDiscoverRequest lays out.
const uint8_t kDiscoverAnswer = 0x02;
const uint8_t kConfigAnswer = 0x04;
const uint8_t kLoginAnswer = 0x42;

// Reads the big-endian length at bytes 10 and 11; kDiscoverRequest's 0x00, 0x14 gives 20. at()
// throws std::out_of_range on a datagram shorter than 12 bytes.
uint16_t LengthField(const Bytes& datagram)
{
    return static_cast<uint16_t>(datagram.at(10) << 8 | datagram.at(11));
}

// Returns everything from `offset` to the end as text. A discovery answer's key:value text starts
// at 57, that is the 12-byte header plus the 45-byte fixed part; a login answer's text starts at
// 12.
std::string TextPart(const Bytes& datagram, size_t offset)
{
    return std::string(datagram.begin() + static_cast<long>(offset), datagram.end());
}

// Copies the characters without a terminator, so fixed-width fields such as the 16-byte host name
// are padded by the caller.
void AppendText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// inet_pton stores s_addr in network order, so copying its raw bytes appends the dotted octets
// first octet first, as the wire layout needs.
void AppendAddress(Bytes& out, const char* dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    const auto* raw = reinterpret_cast<const uint8_t*>(&address.s_addr);
    out.insert(out.end(), raw, raw + 4);
}

void AppendMac(Bytes& out, const std::array<uint8_t, 6>& mac)
{
    out.insert(out.end(), mac.begin(), mac.end());
}

// Header of a request from lsa0; the length is written by Finish.
Bytes RequestHeader(uint8_t code)
{
    // The same 12-byte layout as kDiscoverRequest's start: magic, version 0x02, the code at byte
    // 3, lsa0's MAC, and two zero length bytes that Finish overwrites.
    return Bytes{0x00, 0x42, 0x02, code, 0x02, 0x4c, 0x53, 0x00, 0x00, 0x01, 0x00, 0x00};
}

// Writes the whole datagram's size, header included, big-endian into bytes 10 and 11; a 20-byte
// request gets 0x00, 0x14. It has to run after the last part is appended, and it works on a copy.
Bytes Finish(Bytes request)
{
    request[10] = static_cast<uint8_t>(request.size() >> 8);
    request[11] = static_cast<uint8_t>(request.size() & 0xFF);
    return request;
}

// A UDP socket on port 50127 of one adapter that sends to and hears the
// segment's broadcasts.
class SegmentSocket {
public:
    // SO_BROADCAST lets sendto reach the broadcast address, and SO_BINDTODEVICE ties sending and
    // receiving to the one adapter, so each segment is tested on its own. Only the bind result is
    // kept; setsockopt failures are not checked.
    explicit SegmentSocket(const std::string& adapter)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, adapter.c_str(),
                     static_cast<socklen_t>(adapter.size()));
        // Binding to INADDR_ANY rather than the adapter's address is what lets broadcast datagrams
        // be received, not just unicast ones.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(kProtocolPort);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    ~SegmentSocket() { ::close(fd); }
    // Copies are deleted because the destructor closes fd; a copy would close the descriptor
    // twice.
    SegmentSocket(const SegmentSocket&) = delete;
    SegmentSocket& operator=(const SegmentSocket&) = delete;

    bool IsBound() const { return bound; }

    // Succeeds only when one sendto sent the whole datagram to INADDR_BROADCAST on the protocol
    // port.
    bool Broadcast(const Bytes& datagram)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kProtocolPort);
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        return ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                        sizeof to) == static_cast<ssize_t>(datagram.size());
    }

    // Datagrams of one packet code that arrive until the segment has been
    // quiet for `quietMs`.
    std::vector<Bytes> Collect(uint8_t code, int quietMs = 250)
    {
        std::vector<Bytes> found;
        for (Bytes& datagram : Heard(quietMs)) {
            // The size check keeps byte 3 in bounds; datagrams shorter than 4 bytes are dropped.
            if (datagram.size() >= 4 && datagram[3] == code) {
                found.push_back(std::move(datagram));
            }
        }
        return found;
    }

    // Every answer (not a request code) until the segment is quiet.
    std::vector<Bytes> CollectAll(int quietMs = 250)
    {
        // Requests, the test's own broadcast among them, are excluded by their code, so only
        // answers are kept.
        static const uint8_t kRequestCodes[] = {0x01, 0x03, 0x05, 0x41, 0x49, 0x91};
        std::vector<Bytes> found;
        for (Bytes& datagram : Heard(quietMs)) {
            // At least 18 bytes lets callers read bytes 12 to 17, the answering device's MAC,
            // without going out of range.
            if (datagram.size() >= 18 &&
                std::find(std::begin(kRequestCodes), std::end(kRequestCodes), datagram[3]) == std::end(kRequestCodes)) {
                found.push_back(std::move(datagram));
            }
        }
        return found;
    }

private:
    // Each poll waits up to quietMs, and every datagram starts the wait again. The total time
    // therefore grows while traffic continues: with answers at 10 ms and 40 ms and the default 250
    // ms, it returns at about 290 ms. A poll error also ends the loop.
    std::vector<Bytes> Heard(int quietMs)
    {
        std::vector<Bytes> heard;
        pollfd waiting{fd, POLLIN, 0};
        while (::poll(&waiting, 1, quietMs) > 0) {
            // 65536 bytes holds any UDP payload, so recv never truncates a datagram.
            Bytes buffer(65536);
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            // A failed recv is skipped, and the loop polls again.
            if (n >= 0) {
                buffer.resize(static_cast<size_t>(n));
                heard.push_back(std::move(buffer));
            }
        }
        return heard;
    }

    int fd = -1;
    bool bound = false;
};

// Returns 0 when the connection is made, otherwise the error code. The socket is non-blocking, so
// a refusal comes back at once and a silent host takes at most three seconds; on a timeout the
// result stays EINPROGRESS.
int ConnectPort80(const std::string& ip)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(80);
    inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        error = errno;
        pollfd waiting{fd, POLLOUT, 0};
        // poll reports POLLOUT once the connect has finished either way; SO_ERROR then holds 0 or
        // the failure, for example ECONNREFUSED when the device refuses port 80.
        if (error == EINPROGRESS && ::poll(&waiting, 1, 3000) == 1) {
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        }
    }
    ::close(fd);
    return error;
}

// EVP_EncodeBlock writes four characters per three bytes, padded with '=', plus a NUL; a 256-byte
// cipher needs 344 characters plus one. The resize to the returned count drops the NUL.
std::string Base64(const Bytes& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// EVP_DecodeBlock returns three bytes for each four characters and counts padding as zero bytes,
// so the '=' characters at the end are subtracted. A final group ending in "==" yields 3 bytes, of
// which 2 are dropped. Invalid text gives an empty result.
Bytes FromBase64(const std::string& text)
{
    // The decoded output is never longer than the text, so text.size() bytes are enough.
    Bytes bytes(text.size());
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) {
        return {};
    }
    // Only the last two characters can be padding; the min keeps the iterator in range for texts
    // shorter than two characters.
    const size_t padding = std::count(text.end() - std::min<long>(2, static_cast<long>(text.size())), text.end(), '=');
    bytes.resize(static_cast<size_t>(n) - padding);
    return bytes;
}

// OAEP encryption of the text and its terminating NUL with the device's
// key, in whichever DER form the device sent it.
std::string EncryptForDevice(const std::string& keyText, const std::string& secret)
{
    const Bytes der = FromBase64(keyText);
    const unsigned char* p = der.data();
    // The device's key is first read as a bare PKCS#1 RSA public key. If that fails, p is reset
    // and the key is read again as SubjectPublicKeyInfo; these are the "pkcs1" and "spki" forms
    // the key_form parameter selects.
    EVP_PKEY* key = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size()));
    if (key == nullptr) {
        p = der.data();
        key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    }
    if (key == nullptr) {
        return {};
    }
    // Owning the key from here on frees it on every return below.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> keyOwner(key, EVP_PKEY_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key, nullptr),
                                                                    EVP_PKEY_CTX_free);
    Bytes plain(secret.begin(), secret.end());
    plain.push_back(0);
    // The first EVP_PKEY_encrypt call, with a null output, only reports the buffer size. The
    // second call encrypts, and the resize keeps the length it actually wrote.
    size_t size = 0;
    if (EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_encrypt(ctx.get(), nullptr, &size, plain.data(), plain.size()) <= 0) {
        return {};
    }
    Bytes cipher(size);
    if (EVP_PKEY_encrypt(ctx.get(), cipher.data(), &size, plain.data(), plain.size()) <= 0) {
        return {};
    }
    cipher.resize(size);
    // Base64 makes the cipher fit into the tab-separated text after "PASS:".
    return Base64(cipher);
}

class SimNetTest : public testing::Test {
protected:
    // Every device is reset, so each test starts from the start settings with empty records. An
    // ASSERT failure here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(sim.Load()) << sim.Error();
        for (SimDevice& device : sim.Devices()) {
            ASSERT_TRUE(device.Reset()) << device.LastError();
        }
    }

    SimDevice& Device00() { return sim.Device(0, 0); }

    // The socket is bound before the broadcast so that no answer is missed, and it is closed on
    // return. EXPECT is used because gtest's ASSERT only works in functions returning void.
    std::vector<Bytes> DiscoverOn(const std::string& adapter, const Bytes& request)
    {
        SegmentSocket segment(adapter);
        EXPECT_TRUE(segment.IsBound());
        EXPECT_TRUE(segment.Broadcast(request));
        return segment.Collect(kDiscoverAnswer);
    }

    SimDevices sim;
};

// Pins the adapters, addresses and MACs that the hand-written byte constants assume; a change in
// the harness shows up here first. The dead adapter must still exist as an interface.
TEST_F(SimNetTest, TopologyIsTheOneTheRequestsAreWrittenFor)
{
    ASSERT_EQ(sim.Adapters().size(), 3u);
    EXPECT_EQ(sim.Adapters()[0].name, "lsa0");
    EXPECT_EQ(sim.Adapters()[0].ip, "192.0.2.1");
    EXPECT_EQ(sim.Adapters()[0].mac, "02:4c:53:00:00:01");
    EXPECT_EQ(sim.Adapters()[1].ip, "198.51.100.1");
    EXPECT_TRUE(sim.Adapters()[2].IsDead());
    EXPECT_NE(if_nametoindex(sim.Adapters()[2].name.c_str()), 0u);
    ASSERT_EQ(sim.Devices().size(), 2u);
    EXPECT_EQ(Device00().Describe().ip, "192.0.2.10");
    EXPECT_EQ(Device00().Describe().mac, "02:4c:10:00:00:01");
}

TEST_F(SimNetTest, DiscoveryIsAnsweredWithTheFixedPartAndRecordedByteForByte)
{
    const std::vector<Bytes> answers = DiscoverOn("lsa0", kDiscoverRequest);

    ASSERT_EQ(answers.size(), 1u);
    const Bytes& answer = answers[0];
    // 57 is the 12-byte header plus the 45-byte fixed part of kDevice00FixedPart.
    ASSERT_GE(answer.size(), 57u);
    // The answer carries code 0x02, repeats the requesting adapter's MAC in bytes 4 to 9, and its
    // length field equals its own size.
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 12),
              (Bytes{0x00, 0x42, 0x02, 0x02, 0x02, 0x4c, 0x53, 0x00, 0x00, 0x01,
                     static_cast<uint8_t>(answer.size() >> 8), static_cast<uint8_t>(answer.size() & 0xFF)}));
    EXPECT_EQ(Bytes(answer.begin() + 12, answer.begin() + 57), kDevice00FixedPart);
    const std::string text = TextPart(answer, 57);
    EXPECT_NE(text.find("MOD_ID:Avocet23 v2\t"), std::string::npos) << text;
    EXPECT_NE(text.find("NAS_ID:150576@1\t"), std::string::npos) << text;

    // The device recorded the request byte for byte, with lsa0's address and the protocol port as
    // the sender.
    const std::vector<SimDatagram> heard = Device00().Received();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].bytes, kDiscoverRequest);
    EXPECT_EQ(heard[0].source, "192.0.2.1:50127");
}

TEST_F(SimNetTest, EachSegmentHearsOnlyItsOwnDevice)
{
    Bytes request = kDiscoverRequest;
    // Only the last MAC byte and the first three address octets differ from lsa0's request; the
    // mask and the last octet are kept.
    request[9] = 0x02;  // lsa1's MAC and address
    request[12] = 198;
    request[13] = 51;
    request[14] = 100;

    const std::vector<Bytes> answers = DiscoverOn("lsa1", request);

    // The answer comes from the device on lsa1, and device 0-0 recorded nothing, so the segments
    // are isolated.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Bytes(answers[0].begin() + 12, answers[0].begin() + 18),
              (Bytes{0x02, 0x4c, 0x11, 0x00, 0x00, 0x01}));
    EXPECT_TRUE(Device00().Received().empty());
}

TEST_F(SimNetTest, Port80IsServedOrRefusedOnRequest)
{
    const std::string ip = Device00().Describe().ip;
    EXPECT_EQ(ConnectPort80(ip), 0);

    ASSERT_TRUE(Device00().SetText("http", "refuse")) << Device00().LastError();
    EXPECT_EQ(ConnectPort80(ip), ECONNREFUSED);

    ASSERT_TRUE(Device00().SetText("http", "serve")) << Device00().LastError();
    EXPECT_EQ(ConnectPort80(ip), 0);
}

TEST_F(SimNetTest, WebPortSetsTheTokenCookieAndKeepsTheRequest)
{
    ASSERT_TRUE(Device00().SetText("web_token", "tok123")) << Device00().LastError();
    // This socket is blocking, unlike the one ConnectPort80 uses, so the recv loop reads until the
    // server closes the HTTP/1.0 connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(80);
    inet_pton(AF_INET, Device00().Describe().ip.c_str(), &to.sin_addr);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string request = "POST /login HTTP/1.0\r\nContent-Length: 7\r\n\r\nuser=me";
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // test process.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string reply;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);

    // rfind with position 0 returns 0 only when the reply starts with the status line.
    EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("Set-Cookie: authtok=tok123; path=/\r\n"), std::string::npos) << reply;
    // The device keeps the request exactly as sent, head and body in one string.
    EXPECT_EQ(Device00().HttpReceived(), std::vector<std::string>{request});
}

// `name` becomes the test name suffix, `value` is JSON text handed to Set, and `check` judges the
// discovery answers heard afterwards.
struct MisbehaviourCase {
    const char* name;
    const char* key;
    const char* value;
    std::function<void(const std::vector<Bytes>&)> check;
};

class MisbehaviourTest : public SimNetTest, public testing::WithParamInterface<MisbehaviourCase> {};

TEST_P(MisbehaviourTest, ShapesTheDiscoveryAnswer)
{
    // Exactly one setting is changed before the discovery on lsa0; SetUp's reset undoes it for the
    // next case.
    ASSERT_TRUE(Device00().Set(GetParam().key, GetParam().value)) << Device00().LastError();
    GetParam().check(DiscoverOn("lsa0", kDiscoverRequest));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, MisbehaviourTest,
    testing::Values(
        MisbehaviourCase{"Silent", "silent", "true", [](const std::vector<Bytes>& a) { EXPECT_TRUE(a.empty()); }},
        MisbehaviourCase{"Duplicate", "duplicate", "true",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 2u);
                             EXPECT_EQ(a[0], a[1]);
                         }},
        MisbehaviourCase{"Truncated", "truncate", "30",
                         [](const std::vector<Bytes>& a) {
                             // Truncation cuts the datagram to 30 bytes while the length field
                             // still describes the full answer, which is longer than 57.
                             ASSERT_EQ(a.size(), 1u);
                             EXPECT_EQ(a[0].size(), 30u);
                             EXPECT_GT(LengthField(a[0]), 57u);
                         }},
        MisbehaviourCase{"LengthLongerThanDatagram", "length_delta", "8",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             // length_delta shifts the length field by the given amount away from
                             // the real size.
                             EXPECT_EQ(LengthField(a[0]), a[0].size() + 8);
                         }},
        MisbehaviourCase{"LengthShorterThanDatagram", "length_delta", "-8",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             EXPECT_EQ(LengthField(a[0]), a[0].size() - 8);
                         }},
        MisbehaviourCase{"WrongMagic", "bad_magic", "true",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             EXPECT_NE(a[0][1], 0x42);
                         }},
        MisbehaviourCase{"ExtraKeys", "extra_keys", "[\"Bogus:1\", \"NoColon\"]",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             const std::string text = TextPart(a[0], 57);
                             // 16 is the length of "\tBogus:1\tNoColon"; the extra entries come
                             // last, each preceded by a tab.
                             EXPECT_EQ(text.substr(text.size() - 16), "\tBogus:1\tNoColon");
                         }},
        MisbehaviourCase{"ForeignHeaderMac", "header_mac", "\"02:00:00:00:00:99\"",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             EXPECT_EQ(Bytes(a[0].begin() + 4, a[0].begin() + 10),
                                       (Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x99}));
                         }},
        MisbehaviourCase{"StatusUnreachable", "status", "4",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             // The status byte is at offset 18: the 12-byte header and then the
                             // 6-byte device MAC.
                             EXPECT_EQ(a[0][18], 4);
                         }},
        MisbehaviourCase{"ProtocolVersion1", "version", "1",
                         [](const std::vector<Bytes>& a) {
                             ASSERT_EQ(a.size(), 1u);
                             EXPECT_EQ(a[0][2], 1);
                             // A version 1 answer carries no NAS_ID entry.
                             EXPECT_EQ(TextPart(a[0], 57).find("NAS_ID:"), std::string::npos);
                         }}),
    [](const testing::TestParamInfo<MisbehaviourCase>& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    const char* target;
    const char* text;
    const char* answer;  // null: no answer expected
};

class LoginTest : public SimNetTest, public testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, AnswersPerConfiguredUsers)
{
    // Code 0x41 is followed by the target's MAC and then the tab-separated credentials; a login
    // answer has no fixed part, so its text starts at byte 12.
    Bytes request = RequestHeader(0x41);
    AppendMac(request, SimDevices::ParseMac(GetParam().target));
    AppendText(request, GetParam().text);
    SegmentSocket segment("lsa0");
    ASSERT_TRUE(segment.Broadcast(Finish(request)));

    const std::vector<Bytes> answers = segment.Collect(kLoginAnswer);

    // A null answer means the request targets a MAC other than device 0-0's, and silence is
    // required.
    if (GetParam().answer == nullptr) {
        EXPECT_TRUE(answers.empty());
        return;
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(LengthField(answers[0]), answers[0].size());
    EXPECT_EQ(TextPart(answers[0], 12), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Users, LoginTest,
    testing::Values(
        LoginCase{"AdminWithShares", "02:4c:10:00:00:01", "USERNAME:admin\tPASSWORD:admin\tSHARE_REQ:1\tFTP_REQ:1",
                  "ERRCODE:0\tERRSTR:OK\tSHARELIST:public,rw;music,rw;photos,rw;\tISADMIN:Yes"},
        LoginCase{"WrongPassword", "02:4c:10:00:00:01", "USERNAME:admin\tPASSWORD:nope\tSHARE_REQ:1\tFTP_REQ:0",
                  "ERRCODE:2\tERRSTR:Incorrect password\tISADMIN:No"},
        LoginCase{"UnknownUser", "02:4c:10:00:00:01", "USERNAME:eve\tPASSWORD:x\tSHARE_REQ:0\tFTP_REQ:0",
                  "ERRCODE:1\tERRSTR:No such user\tISADMIN:No"},
        LoginCase{"OtherDevice", "02:4c:10:00:00:77", "USERNAME:admin\tPASSWORD:admin\tSHARE_REQ:1\tFTP_REQ:1",
                  nullptr}),
    [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// Network fixed part of codes 0x05 and 0x49 for device 0-0 (or another
// target), taking host name "renamed".
Bytes NetworkRequest(uint8_t code, const char* target, const std::string& text)
{
    // The layout is: the target's MAC, the DHCP flag, the 16-byte host name, address, mask and
    // gateway, the DNS flag, two DNS servers, and then the text.
    Bytes request = RequestHeader(code);
    AppendMac(request, SimDevices::ParseMac(target));
    request.push_back(0);  // no DHCP
    const std::string host = "renamed";
    // The host name is padded with NULs to 16 bytes, so "renamed" gets 9. A name longer than 16
    // would make the size_t subtraction wrap.
    AppendText(request, host + std::string(16 - host.size(), '\0'));
    for (const char* address : {"192.0.2.10", "255.255.255.0", "192.0.2.1"}) {
        AppendAddress(request, address);
    }
    request.push_back(1);  // DNS from DHCP
    AppendAddress(request, "192.0.2.1");
    AppendAddress(request, "0.0.0.0");
    AppendText(request, text);
    return Finish(request);
}

struct RequestCase {
    const char* name;
    std::function<Bytes()> request;
    // The codes are compared as an ordered list, so both their count and their order matter.
    std::vector<uint8_t> answerCodes;  // in the order they arrive
};

class RequestTest : public SimNetTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTest, IsAnsweredWithItsAnswerCodes)
{
    SegmentSocket segment("lsa0");
    ASSERT_TRUE(segment.Broadcast(GetParam().request()));

    std::vector<uint8_t> codes;
    // Every answer must have a length field equal to its size and must come from device 0-0's MAC
    // at bytes 12 to 17.
    for (const Bytes& answer : segment.CollectAll()) {
        codes.push_back(answer[3]);
        EXPECT_EQ(LengthField(answer), answer.size());
        EXPECT_EQ(Bytes(answer.begin() + 12, answer.begin() + 18), (Bytes{0x02, 0x4c, 0x10, 0x00, 0x00, 0x01}));
    }
    EXPECT_EQ(codes, GetParam().answerCodes);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RequestTest,
    testing::Values(
        RequestCase{"SettingsQuery",
                    [] {
                        Bytes request = RequestHeader(0x91);
                        AppendMac(request, SimDevices::ParseMac("02:4c:10:00:00:01"));
                        return Finish(request);
                    },
                    {0x04}},
        RequestCase{"SettingsQueryForAnotherDevice",
                    [] {
                        Bytes request = RequestHeader(0x91);
                        AppendMac(request, SimDevices::ParseMac("02:4c:10:00:00:02"));
                        return Finish(request);
                    },
                    {}},
        RequestCase{"NetworkSettings",
                    [] {
                        return NetworkRequest(0x05, "02:4c:10:00:00:01",
                                              "DEV_ID:1\tMOD_ID:m\tURL:u\tERROR:WizardNetworkSetting\tDDNS:1");
                    },
                    {0x06}},
        RequestCase{"WizardSettings",
                    [] {
                        return NetworkRequest(0x49, "02:4c:10:00:00:01",
                                              "\tTZCITY:Asia/Tokyo\tTZDATA:x\tCURDATE:2026/01/01\tCURTIME:12:00:00");
                    },
                    {0x4a, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

class FullSettingsTest : public SimNetTest, public testing::WithParamInterface<const char*> {};

TEST_P(FullSettingsTest, AreAppliedWithThePasswordDecrypted)
{
    // key_form has to be set before "key" is read, because it decides which DER form the device
    // publishes.
    ASSERT_TRUE(Device00().SetText("key_form", GetParam()));
    // Get returns text without quotes, so the Base64 key goes straight to EncryptForDevice.
    const std::string pass = EncryptForDevice(Device00().Get("key"), "s3cret pass");
    ASSERT_FALSE(pass.empty());
    // Unlike NetworkRequest, code 0x03 carries an address between the target MAC and the DHCP
    // flag.
    Bytes request = RequestHeader(0x03);
    AppendMac(request, Device00().MacBytes());
    AppendAddress(request, "192.0.2.10");
    request.push_back(0);  // no DHCP
    const std::string host = "renamed";
    AppendText(request, host + std::string(16 - host.size(), '\0'));
    for (const char* address : {"192.0.2.10", "255.255.255.0", "192.0.2.1"}) {
        AppendAddress(request, address);
    }
    request.push_back(0);  // DNS not from DHCP
    AppendAddress(request, "192.0.2.53");
    AppendAddress(request, "0.0.0.0");
    AppendText(request, "IP_2:0\tMAC_2:0@0\tDHCP_2:0\tMask_2:0\tGateway_2:0\tDeviceNum:1\tWebGUIPort:80\t"
                        "DualPortMode:0\t\tTZCITY:Europe/Paris\tTZDATA:x\tTZVALUE:+0100\tCURDATE:2026/12/12\t"
                        "CURTIME:10:00:00\tVOL_FSTYPE:\tVOL_RAIDTYPE:\tVOL_DISK:\tPASS:" + pass);
    SegmentSocket segment("lsa0");
    ASSERT_TRUE(segment.Broadcast(Finish(request)));

    const std::vector<Bytes> answers = segment.Collect(kConfigAnswer);

    ASSERT_EQ(answers.size(), 1u);
    ASSERT_GE(answers[0].size(), 56u);
    // In the answer the host name starts at byte 20: the 12-byte header, the MAC, the status byte
    // and the DHCP byte.
    EXPECT_EQ(std::string(answers[0].begin() + 20, answers[0].begin() + 27), "renamed");
    EXPECT_EQ(Device00().Get("applied.PASS"), "s3cret pass");
    EXPECT_EQ(Device00().Get("applied.PASS_nul"), "true");
    // The DNS server and time zone the request carried became the device's settings.
    EXPECT_EQ(Device00().Get("dns1"), "192.0.2.53");
    EXPECT_EQ(Device00().Get("time_zone"), "Europe/Paris");
}

// Every test of the suite runs once for each key form.
INSTANTIATE_TEST_SUITE_P(KeyForms, FullSettingsTest, testing::Values("pkcs1", "spki"));

}  // namespace
