/*
 * Runs one non-blocking IPv4 TCP connect. The constructor fixes the deadline, and Start opens the
 * socket and begins the connect. Check polls for writability without waiting, and Finish records
 * the errno, maps it to an outcome and closes the socket. After Finish the outcome is no longer
 * Pending, so every later Check returns it unchanged.
 */
#include "platform/ConnectProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Fills a sockaddr_in from dotted text and a host-order port; false when the text is not an IPv4
// address, such as a host name.
bool ToAddress(const std::string& text, uint16_t port, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

} // namespace

ConnectProbe::ConnectProbe(const std::string& localAddress, const std::string& host, uint16_t port,
                           std::chrono::milliseconds limit)
    : deadline(std::chrono::steady_clock::now() + limit)
{
    Start(localAddress, host, port);
}

ConnectProbe::~ConnectProbe()
{
    if (fd >= 0)
        close(fd);
}

void ConnectProbe::Start(const std::string& localAddress, const std::string& host, uint16_t port)
{
    sockaddr_in local, remote;
    // A bad remote or local address ends the attempt at once as Failed with EINVAL, before any
    // socket exists.
    if (!ToAddress(host, port, remote) || (!localAddress.empty() && !ToAddress(localAddress, 0, local)))
        return Finish(EINVAL);
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Finish(errno);
    // The adapters were read at start-up: an address given up since then
    // no longer binds, and the connect then leaves through the machine's
    // routing, which knows the adapter's present address.
    if (!localAddress.empty())
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0)
        return Finish(0);
    if (errno != EINPROGRESS)
        Finish(errno);
}

ConnectProbe::Outcome ConnectProbe::Check()
{
    if (outcome != Outcome::Pending)
        return outcome;
    pollfd watch{fd, POLLOUT, 0};
    // Writability within a zero timeout means the connect has ended; SO_ERROR then tells how, with
    // 0 for success.
    if (poll(&watch, 1, 0) > 0)
    {
        int code = 0;
        socklen_t size = sizeof code;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
            code = errno;
        Finish(code);
    }
    else if (std::chrono::steady_clock::now() >= deadline)
        Finish(ETIMEDOUT);
    return outcome;
}

void ConnectProbe::Finish(int code)
{
    error = code;
    outcome = code == 0 ? Outcome::Connected : code == ECONNREFUSED ? Outcome::Refused : Outcome::Failed;
    if (fd >= 0)
        close(fd);
    fd = -1;
}
