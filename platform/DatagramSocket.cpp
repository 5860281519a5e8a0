/*
 * Opens one UDP socket tied to one device. The constructor runs Open, and on any failed step Fail
 * keeps the errno and closes the descriptor. With fd below zero, every later SendTo returns false
 * and every later Receive returns -1.
 */
#include "platform/DatagramSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

DatagramSocket::DatagramSocket(const std::string& device, uint16_t port) : device(device)
{
    if (!Open(port))
        Fail();
}

DatagramSocket::~DatagramSocket()
{
    if (fd >= 0)
        close(fd);
}

bool DatagramSocket::Open(uint16_t port)
{
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    const int bytes = ReceiveBufferBytes;
    // Each failing option ends Open with false, and Fail then keeps the errno that the failing
    // call left.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0
        || setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), static_cast<socklen_t>(device.size())) != 0)
        return false;
    // The forced size needs privileges; without them the kernel's limit holds.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    return bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
}

void DatagramSocket::Fail()
{
    // A failure that left errno at zero is still recorded as EINVAL, so LastError is nonzero for
    // every socket that does not stand.
    error = errno ? errno : EINVAL;
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool DatagramSocket::SendTo(const std::string& host, uint16_t port, const void* data, size_t size)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (fd < 0 || inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        return false;
    // Only a datagram sent whole counts as success; a short send returns false.
    return sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(size);
}

ssize_t DatagramSocket::Receive(void* buffer, size_t capacity)
{
    if (fd < 0)
        return -1;
    ssize_t n;
    sockaddr_in from{};
    socklen_t size;
    do
    {
        size = sizeof from;
        n = recvfrom(fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &size);
    } while (n < 0 && errno == EINTR);
    // A failed read or a sender that is not IPv4 sets LastSender to 0, so a stale address from an
    // earlier datagram never remains.
    lastSender = n >= 0 && from.sin_family == AF_INET ? from.sin_addr.s_addr : 0;
    return n;
}
