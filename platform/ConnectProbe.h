#pragma once

#include "platform/ConnectAttempt.h"

#include <chrono>
#include <cstdint>
#include <string>

// A TCP connect that never blocks the caller: it starts at construction and
// Check() polls it. It ends in Failed with ETIMEDOUT once the time limit has
// passed; the socket is closed as soon as the outcome is known.
class ConnectProbe : public ConnectAttempt
{
public:
    // Binds the local end to localAddress when it is not empty and the
    // address is still this machine's; otherwise the routing chooses it.
    ConnectProbe(const std::string& localAddress, const std::string& host, uint16_t port,
                 std::chrono::milliseconds limit);
    ~ConnectProbe() override;
    ConnectProbe(const ConnectProbe&) = delete;
    ConnectProbe& operator=(const ConnectProbe&) = delete;

    Outcome Check() override;
    int Error() const override { return error; }

private:
    void Start(const std::string& localAddress, const std::string& host, uint16_t port);
    void Finish(int code);

    int fd = -1;
    int error = 0;
    Outcome outcome = Outcome::Pending;
    std::chrono::steady_clock::time_point deadline;
};
