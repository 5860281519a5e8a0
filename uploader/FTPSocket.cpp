/*
 * Wraps one non-blocking IPv4 TCP socket, and turns each blocking step into a poll that honours a
 * time limit and a stop callback. Connect resolves the host, starts the connection and waits for
 * it. Send and Receive retry on EINTR and wait through EAGAIN. Close reports any pending socket
 * error. Each failure goes through Fail, which records an errno-style code in error and returns
 * false, so callers read error after a false, short or -1 result.
 */
#include "uploader/FTPSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{

// Longest single poll, so that a stop request waits at most this long.
constexpr std::chrono::milliseconds StopSlice{50};

bool Resolve(const std::string& host, uint16_t port, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // A numeric address is used as it is; otherwise the first IPv4 result of getaddrinfo is taken.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

FTPSocket::~FTPSocket()
{
    if (fd >= 0)
        close(fd);
}

bool FTPSocket::Connect(const std::string& host, uint16_t port, Clock::duration limit, const StopCheck& stop)
{
    // Any earlier connection is closed first, and the error is cleared.
    Close();
    error = 0;
    sockaddr_in address;
    if (port == 0 || !Resolve(host, port, address))
        return Fail(EINVAL);
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(errno);
    const int on = 1;
    // Disabling Nagle's algorithm lets short commands go out without delay.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS)
        return Fail(errno);
    // The non-blocking connect finishes when the socket becomes writable, and SO_ERROR then gives
    // its result.
    if (!WaitFor(POLLOUT, Clock::now() + limit, stop))
        return false;
    int code = 0;
    socklen_t size = sizeof code;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
        code = errno;
    return code == 0 || Fail(code);
}

size_t FTPSocket::Send(const void* data, size_t size, Clock::duration limit, const StopCheck& stop)
{
    const char* bytes = static_cast<const char*>(data);
    size_t sent = 0;
    while (fd >= 0 && sent < size)
    {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        const ssize_t n = send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            Fail(errno);
            break;
        }
        // Each wait gets a fresh deadline, so the limit bounds one stall, not the whole send; the
        // bytes sent so far are returned.
        if (!WaitFor(POLLOUT, Clock::now() + limit, stop))
            break;
    }
    return sent;
}

long FTPSocket::Receive(void* buffer, size_t capacity, Clock::duration limit, const StopCheck& stop)
{
    // Unlike Send, Receive uses one deadline for the whole call. A return of 0 means the peer
    // closed the connection.
    const Clock::time_point deadline = Clock::now() + limit;
    while (fd >= 0)
    {
        const ssize_t n = recv(fd, buffer, capacity, 0);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            Fail(errno);
            return -1;
        }
        if (!WaitFor(POLLIN, deadline, stop))
            return -1;
    }
    return -1;
}

bool FTPSocket::Close()
{
    if (fd < 0)
        return true;
    int code = 0;
    socklen_t size = sizeof code;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
        code = errno;
    // Shutting down the write side sends the end of stream before close. A pending SO_ERROR takes
    // precedence over a shutdown error.
    if (shutdown(fd, SHUT_WR) != 0 && code == 0)
        code = errno;
    close(fd);
    fd = -1;
    return code == 0 || Fail(code);
}

bool FTPSocket::IsReadable() const
{
    pollfd watch{fd, POLLIN, 0};
    return fd >= 0 && poll(&watch, 1, 0) > 0;
}

std::string FTPSocket::PeerAddress() const
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    char text[INET_ADDRSTRLEN] = {};
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) == nullptr)
        return std::string();
    return text;
}

bool FTPSocket::WaitFor(short events, Clock::time_point deadline, const StopCheck& stop)
{
    for (;;)
    {
        if (stop && stop())
            return Fail(ECANCELED);
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return Fail(ETIMEDOUT);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        pollfd watch{fd, events, 0};
        // The extra millisecond keeps a sub-millisecond remainder, which truncates to 0, from
        // becoming a poll that returns at once. Any returned event, including error or hang-up,
        // counts as ready, and the next call reports the error.
        const int ready = poll(&watch, 1, static_cast<int>(std::min(left, StopSlice).count()) + 1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return Fail(errno);
    }
}

bool FTPSocket::Fail(int code)
{
    error = code;
    return false;
}
