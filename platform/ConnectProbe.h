#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A TCP connect that never blocks the caller: it starts at construction and
// Check() tells, without waiting, whether it has ended and how. The caller
// watches Fd() for writability (or just calls Check() again) until then.
class ConnectProbe
{
public:
    enum class Outcome
    {
        Pending,
        Connected,
        Refused, // the peer answered the connect with a reset
        Failed,  // anything else: bind, route, time limit, bad address
    };

    // Binds the local end to localAddress when it is not empty.
    ConnectProbe(const std::string& localAddress, const std::string& host, uint16_t port,
                 std::chrono::milliseconds limit);
    ~ConnectProbe();
    ConnectProbe(const ConnectProbe&) = delete;
    ConnectProbe& operator=(const ConnectProbe&) = delete;

    Outcome Check();
    // -1 once the connect has ended.
    int Fd() const { return fd; }
    // The errno behind Refused or Failed (ETIMEDOUT for the time limit).
    int Error() const { return error; }
    std::chrono::steady_clock::time_point Deadline() const { return deadline; }

private:
    void Start(const std::string& localAddress, const std::string& host, uint16_t port);
    void Finish(int code);

    int fd = -1;
    int error = 0;
    Outcome outcome = Outcome::Pending;
    std::chrono::steady_clock::time_point deadline;
};
