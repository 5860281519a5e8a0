/*
 * Drives a simulated device through its Unix control socket. Each public method builds one JSON
 * command line and hands it to Exchange, which opens a fresh connection, sends the line with a
 * newline and reads until a newline comes back; Ok then checks the reply's ok member. SkipSpace,
 * ReadString and SkipValue walk the reply text, FindMember locates a top-level key, and MemberText
 * and MemberStrings extract its value. lastError keeps either the transport failure or the
 * device's error text from the latest command. Datagrams cross in both directions as hex strings.
 */
#include "tests/netns/SimDevice.h"

#include "tests/netns/SimDevices.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The device's answers are single JSON objects written by Python's json
// module; reading the few members a test needs takes no JSON library.

const int kCommandTimeoutMs = 10000;

// Skips only the four JSON whitespace characters; returns s.size() when the rest is blank.
size_t SkipSpace(const std::string& s, size_t i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
        ++i;
    }
    return i;
}

// Picks 1 to 4 bytes by range, e.g. 0xE9 is below 0x800 and gives 0xC0|0x03 = 0xC3, then 0x80|0x29
// = 0xA9.
void AppendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads exactly four hex digits starting at i and leaves i past them, e.g. "00e9" gives 0xE9; it
// fails without reading when fewer than four characters remain.
bool ReadHex4(const std::string& s, size_t& i, unsigned long& code)
{
    if (i + 4 > s.size()) {
        return false;
    }
    code = 0;
    for (size_t end = i + 4; i < end; ++i) {
        const int digit = std::isxdigit(static_cast<unsigned char>(s[i])) ? std::stoi(s.substr(i, 1), nullptr, 16) : -1;
        if (digit < 0) {
            return false;
        }
        code = code * 16 + static_cast<unsigned long>(digit);
    }
    return true;
}

bool ReadEscape(const std::string& s, size_t& i, std::string& out)
{
    static const std::pair<char, char> kSimple[] = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'},
                                                    {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
    const char c = s[i++];
    for (const auto& entry : kSimple) {
        if (entry.first == c) {
            out += entry.second;
            return true;
        }
    }
    unsigned long code = 0;
    if (c != 'u' || !ReadHex4(s, i, code)) {
        return false;
    }
    unsigned long low = 0;
    if (code >= 0xD800 && code < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
        i += 2;
        if (!ReadHex4(s, i, low)) {
            return false;
        }
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
}

// Needs i on an opening quote; on success i ends just past the closing quote and out holds the
// unescaped text, while an unterminated string fails.
bool ReadString(const std::string& s, size_t& i, std::string& out)
{
    if (i >= s.size() || s[i] != '"') {
        return false;
    }
    ++i;
    out.clear();
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\') {
            ++i;
            if (i >= s.size() || !ReadEscape(s, i, out)) {
                return false;
            }
        } else {
            out += s[i++];
        }
    }
    if (i >= s.size()) {
        return false;
    }
    ++i;
    return true;
}

// Moves i to the end of one value. A string or bracketed value is stepped just past, while a bare
// number or literal stops on the following comma or closing bracket at depth 0. Strings inside are
// read whole, so brackets and commas within them are not counted.
bool SkipValue(const std::string& s, size_t& i)
{
    std::string ignored;
    int depth = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            if (!ReadString(s, i, ignored)) {
                return false;
            }
            if (depth == 0) {
                return true;
            }
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                return true;
            }
            if (--depth == 0) {
                ++i;
                return true;
            }
        } else if (c == ',' && depth == 0) {
            return true;
        }
        ++i;
    }
    // Running off the end succeeds only for a bare value that reached it unnested.
    return depth == 0;
}

// Position of the value of a top-level member of the object `s`.
bool FindMember(const std::string& s, const std::string& key, size_t& pos)
{
    size_t i = SkipSpace(s, 0);
    if (i >= s.size() || s[i] != '{') {
        return false;
    }
    i = SkipSpace(s, i + 1);
    std::string name;
    while (i < s.size() && s[i] != '}') {
        if (!ReadString(s, i, name)) {
            return false;
        }
        i = SkipSpace(s, i);
        if (i >= s.size() || s[i] != ':') {
            return false;
        }
        i = SkipSpace(s, i + 1);
        // Takes the first member with that name and leaves pos on its value's first character;
        // other values are skipped whole, so nested members of the same name are never matched.
        if (name == key) {
            pos = i;
            return true;
        }
        if (!SkipValue(s, i)) {
            return false;
        }
        i = SkipSpace(s, i);
        if (i < s.size() && s[i] == ',') {
            i = SkipSpace(s, i + 1);
        }
    }
    // Reaching the closing brace or the end without a match means not found.
    return false;
}

// Returns a string member unescaped and any other value as raw text, e.g. true, 42 or a whole
// object; a missing member gives an empty string.
std::string MemberText(const std::string& s, const std::string& key)
{
    size_t pos = 0;
    if (!FindMember(s, key, pos)) {
        return {};
    }
    std::string text;
    if (s[pos] == '"') {
        ReadString(s, pos, text);
        return text;
    }
    size_t end = pos;
    SkipValue(s, end);
    return s.substr(pos, end - pos);
}

// Reads a top-level array of strings, keeping the items before the first non-string.
std::vector<std::string> MemberStrings(const std::string& s, const std::string& key)
{
    std::vector<std::string> items;
    size_t i = 0;
    if (!FindMember(s, key, i) || s[i] != '[') {
        return items;
    }
    i = SkipSpace(s, i + 1);
    std::string item;
    while (i < s.size() && s[i] != ']' && ReadString(s, i, item)) {
        items.push_back(item);
        i = SkipSpace(s, i);
        if (i < s.size() && s[i] == ',') {
            i = SkipSpace(s, i + 1);
        }
    }
    return items;
}

// Each pair of hex digits becomes one byte, and an odd trailing digit is dropped, e.g. "0a1" gives
// {0x0a}.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Lowercase, two digits per byte with the high nibble first, e.g. {0x0a, 0xff} gives "0aff".
std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a closed peer into an
// error return instead of a signal.
bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns everything read until the first newline, or an empty string with error set.
std::string Exchange(const std::string& path, const std::string& line, int timeoutMs, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, hence >=.
    if (path.size() >= sizeof(address.sun_path)) {
        error = "control socket path too long: " + path;
        return {};
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "socket: " + std::string(std::strerror(errno));
        return {};
    }
    // Bounds each recv wait, e.g. 10000 ms becomes 10 s and 0 µs, so a silent device cannot block
    // the test forever.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !WriteAll(fd, line + "\n")) {
        error = path + ": " + std::strerror(errno);
    } else {
        char buffer[65536];
        ssize_t n = 0;
        // Any bytes after the first newline stay in the reply; the loop also ends when the peer
        // closes, fails or times out.
        while (reply.find('\n') == std::string::npos && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            reply.append(buffer, static_cast<size_t>(n));
        }
        // A reply cut off before its newline counts as no answer.
        if (reply.find('\n') == std::string::npos) {
            error = path + ": no answer";
            reply.clear();
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace

SimDevice::SimDevice(Info info) : info(std::move(info)) {}

std::array<uint8_t, 6> SimDevice::MacBytes() const
{
    return SimDevices::ParseMac(info.mac);
}

std::string SimDevice::Quote(const std::string& text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// Negative means no persona; otherwise 3 gives the text , "persona": 3, ready to close an object.
std::string SimDevice::PersonaMember(int persona)
{
    return persona < 0 ? std::string() : ", \"persona\": " + std::to_string(persona);
}

// Cleared first, so any error seen afterwards belongs to this command.
std::string SimDevice::Command(const std::string& jsonLine)
{
    lastError.clear();
    return Exchange(info.control, jsonLine, kCommandTimeoutMs, lastError);
}

// Success needs the ok member's raw text to be exactly true. An empty reply keeps the transport
// error that Exchange stored, and any other reply stores the device's error text.
bool SimDevice::Ok(const std::string& reply)
{
    if (reply.empty()) {
        return false;
    }
    if (MemberText(reply, "ok") == "true") {
        return true;
    }
    lastError = MemberText(reply, "error");
    return false;
}

// jsonValue is inserted as raw JSON, so it must already be quoted text or a literal, as the three
// setters below supply.
bool SimDevice::Set(const std::string& key, const std::string& jsonValue, int persona)
{
    return Ok(Command("{\"cmd\": \"set\", \"values\": {" + Quote(key) + ": " + jsonValue + "}" +
                      PersonaMember(persona) + "}"));
}

bool SimDevice::SetText(const std::string& key, const std::string& text, int persona)
{
    return Set(key, Quote(text), persona);
}

bool SimDevice::SetNumber(const std::string& key, long long value, int persona)
{
    return Set(key, std::to_string(value), persona);
}

bool SimDevice::SetFlag(const std::string& key, bool value, int persona)
{
    return Set(key, value ? "true" : "false", persona);
}

// A failed read and a stored empty value both return an empty string; ok, when given, tells them
// apart.
std::string SimDevice::Get(const std::string& key, bool* ok, int persona)
{
    const std::string reply = Command("{\"cmd\": \"get\", \"key\": " + Quote(key) + PersonaMember(persona) + "}");
    const bool found = Ok(reply);
    if (ok != nullptr) {
        *ok = found;
    }
    return found ? MemberText(reply, "value") : std::string();
}

// Pairs the i-th datagram with the i-th source; a missing source becomes an empty string, and
// surplus sources are ignored.
std::vector<SimDatagram> SimDevice::Received(bool clear)
{
    const std::string reply =
        Command(std::string("{\"cmd\": \"received\", \"clear\": ") + (clear ? "true" : "false") + "}");
    std::vector<SimDatagram> datagrams;
    if (!Ok(reply)) {
        return datagrams;
    }
    const std::vector<std::string> hex = MemberStrings(reply, "datagrams");
    const std::vector<std::string> sources = MemberStrings(reply, "sources");
    for (size_t i = 0; i < hex.size(); ++i) {
        datagrams.push_back(SimDatagram{FromHex(hex[i]), i < sources.size() ? sources[i] : std::string()});
    }
    return datagrams;
}

bool SimDevice::ClearReceived()
{
    return Ok(Command("{\"cmd\": \"clear\"}"));
}

bool SimDevice::Flood(long long count, double seconds, int status, const std::string& headerMac,
                      const std::string& fill, bool thenUsual)
{
    // std::to_string writes seconds with six decimals, e.g. 0.5 as 0.500000.
    return Ok(Command("{\"cmd\": \"flood\", \"count\": " + std::to_string(count) + ", \"seconds\": " +
                      std::to_string(seconds) + ", \"status\": " + std::to_string(status) +
                      ", \"header_mac\": " + Quote(headerMac) + ", \"fill\": " + Quote(fill) +
                      ", \"then_usual\": " + (thenUsual ? "true" : "false") + "}"));
}

bool SimDevice::FloodDone(long long& sent)
{
    const std::string reply = Command("{\"cmd\": \"flood_state\"}");
    if (!Ok(reply))
        return false;
    // Reached only after an ok reply; done counts only when its member is the literal true.
    sent = std::stoll(MemberText(reply, "sent"));
    return MemberText(reply, "done") == "true";
}

bool SimDevice::Reset()
{
    return Ok(Command("{\"cmd\": \"reset\"}"));
}

bool SimDevice::WaitReceived(size_t count, int timeoutMs)
{
    lastError.clear();
    const std::string line = "{\"cmd\": \"wait_received\", \"count\": " + std::to_string(count) +
                             ", \"timeout_ms\": " + std::to_string(timeoutMs) + "}";
    // The socket waits the device's own timeout plus the usual allowance, so the device can answer
    // a timeout before the socket gives up.
    return Ok(Exchange(info.control, line, timeoutMs + kCommandTimeoutMs, lastError));
}

std::vector<std::string> SimDevice::HttpReceived(bool clear)
{
    const std::string reply =
        Command(std::string("{\"cmd\": \"http_received\", \"clear\": ") + (clear ? "true" : "false") + "}");
    return Ok(reply) ? MemberStrings(reply, "requests") : std::vector<std::string>();
}

bool SimDevice::SendRaw(const std::vector<uint8_t>& bytes)
{
    // Lowercase hex needs no escaping inside the JSON string.
    return Ok(Command("{\"cmd\": \"send\", \"hex\": \"" + ToHex(bytes) + "\"}"));
}
