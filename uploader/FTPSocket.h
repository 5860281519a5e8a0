#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One TCP connection of the FTP client (control or data). Every wait is cut
// into short slices so that a stop request is seen within a slice even
// while the server is silent; a failure keeps its errno (ETIMEDOUT past the
// time limit, ECANCELED for a stop).
class FTPSocket
{
public:
    using StopCheck = std::function<bool()>;
    using Clock = std::chrono::steady_clock;

    FTPSocket() = default;
    ~FTPSocket();
    FTPSocket(const FTPSocket&) = delete;
    FTPSocket& operator=(const FTPSocket&) = delete;

    // `host` is a dotted IPv4 address or a host name.
    bool Connect(const std::string& host, uint16_t port, Clock::duration limit, const StopCheck& stop);
    // Sends everything unless the connection fails, the limit passes with
    // nothing taken, or a stop is asked; returns the bytes sent.
    size_t Send(const void* data, size_t size, Clock::duration limit, const StopCheck& stop);
    // Bytes read (at least one), 0 when the peer closed, -1 on a failure.
    long Receive(void* buffer, size_t capacity, Clock::duration limit, const StopCheck& stop);
    // Ends the connection; false when the kernel reported the connection
    // broken on the way (a reset that came after the last send).
    bool Close();

    bool IsOpen() const { return fd >= 0; }
    // True when a read would not wait: bytes arrived, or the peer closed.
    bool IsReadable() const;
    int Error() const { return error; }
    // The peer's dotted address, empty when not connected.
    std::string PeerAddress() const;

private:
    bool WaitFor(short events, Clock::time_point deadline, const StopCheck& stop);
    bool Fail(int code);

    int fd = -1;
    int error = 0;
};
