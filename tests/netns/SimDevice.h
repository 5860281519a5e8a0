#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A datagram the simulated device heard, with its sender "ip:port".
struct SimDatagram {
    std::vector<uint8_t> bytes;
    std::string source;
};

// Client of one simulated device's control socket (JSON lines). Every call
// opens its own connection, so copies of the object are independent.
//
// Setting names are those of simdevice.py's DEFAULTS, for example
// "hostname", "status", "mod_id", "version", "http" ("serve"/"refuse"),
// "silent", "truncate", "length_delta", "bad_magic", "duplicate",
// "extra_keys", "users", "web_token" (cookie "authtok" of port 80's
// answers). Get() also reads "applied.<KEY>": what the last
// settings request carried, passwords decrypted ("applied.PASS").
class SimDevice {
public:
    struct Info {
        int adapter = 0;
        int index = 0;
        std::string ip;
        std::string mac;
        std::string nasId;
        std::string hostName;
        std::string model;
        std::string control;
    };

    explicit SimDevice(Info info);

    const Info& Describe() const { return info; }
    std::array<uint8_t, 6> MacBytes() const;

    // `jsonValue` is a JSON value as text: "3", "true", "\"text\"", "[...]".
    // A persona below 0 changes every device of a swarm.
    bool Set(const std::string& key, const std::string& jsonValue, int persona = -1);
    bool SetText(const std::string& key, const std::string& text, int persona = -1);
    bool SetNumber(const std::string& key, long long value, int persona = -1);
    bool SetFlag(const std::string& key, bool value, int persona = -1);

    // The setting's value: a text without quotes, anything else as JSON.
    // Empty with ok false when the device has no such setting.
    std::string Get(const std::string& key, bool* ok = nullptr, int persona = -1);

    // Datagrams heard since the last clear, oldest first; the device's own
    // and other devices' answers are not recorded.
    std::vector<SimDatagram> Received(bool clear = false);
    bool ClearReceived();
    // Settings as the device started with, records cleared.
    bool Reset();
    // Waits until at least `count` datagrams have been recorded.
    bool WaitReceived(size_t count, int timeoutMs);
    // HTTP requests (head and body) that port 80 got, oldest first.
    std::vector<std::string> HttpReceived(bool clear = false);
    // The device broadcasts `bytes` as they are.
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // Starts sending, over about `seconds`, one discovery answer of each of
    // `count` made-up devices (with `status`, at addresses no host holds),
    // addressed by header to the adapter of MAC `headerMac`; `fill` "text"
    // or "list" fills each answer up to the packet size (see simdevice.py),
    // and with `thenUsual` each device answers once more, as usual.
    bool Flood(long long count, double seconds, int status, const std::string& headerMac,
               const std::string& fill = "none", bool thenUsual = false);
    // Whether the flood has ended; `sent` says how many devices answered.
    bool FloodDone(long long& sent);

    // One raw command line and its answer line; empty on a socket failure.
    std::string Command(const std::string& jsonLine);
    const std::string& LastError() const { return lastError; }

    static std::string Quote(const std::string& text);

private:
    bool Ok(const std::string& reply);
    static std::string PersonaMember(int persona);

    Info info;
    std::string lastError;
};
