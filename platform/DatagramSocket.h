#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// A non-blocking UDP socket that sends and hears broadcasts on one adapter.
// Every adapter's socket binds the same port on all addresses and is tied to
// its device: a socket bound to a unicast address would not receive the
// broadcast answers, and the device binding tells which adapter each answer
// came on.
class DatagramSocket
{
public:
    // Kernel receive buffer asked for, so that a burst of answers waits
    // there instead of being dropped while the GUI thread is busy.
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

    DatagramSocket(const std::string& device, uint16_t port);
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // 0 when the socket stands, else the errno of the step that failed.
    int LastError() const { return error; }
    int Fd() const { return fd; }
    const std::string& Device() const { return device; }

    // Whether input is reported to the dispatch; off until the first send.
    void Notify(bool on) { notifying = on; }
    bool IsNotifying() const { return notifying; }

    bool SendTo(const std::string& host, uint16_t port, const void* data, size_t size);
    // Reads one waiting datagram, cut at capacity; -1 when none is waiting.
    ssize_t Receive(void* buffer, size_t capacity);
    // The IPv4 address (network order) the datagram last read came from.
    uint32_t LastSender() const { return lastSender; }

private:
    bool Open(uint16_t port);
    void Fail();

    std::string device;
    int fd = -1;
    int error = 0;
    bool notifying = false;
    uint32_t lastSender = 0;
};
