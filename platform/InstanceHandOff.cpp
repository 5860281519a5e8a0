/*
 * Lets a second instance ask the running one to show itself over a Unix socket. Listen binds the
 * socket file as owner-only, records its inode and starts a thread in Serve, which answers
 * connections one at a time until Stop writes to a wake pipe. A connection counts only if its peer
 * runs as the same user and sends exactly Request; then onShowRequest runs on that thread and
 * Accepted goes back, which RequestShow waits for.
 */
#include "platform/InstanceHandOff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const std::string Request = "Lodestar show\n";
const std::string Accepted = "Lodestar shown\n";
constexpr int Backlog = 4;
constexpr int AcceptRetryMs = 100;

// sun_path must hold the path plus its terminating null, so a path that fills it is refused rather
// than cut.
bool Address(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// SO_PEERCRED gives the peer's credentials from connect time; both sides use it, so neither talks
// to another user's process.
bool SameUser(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
           && peer.uid == geteuid();
}

// Clamped at zero because a negative timeout would make poll wait forever.
int MillisecondsLeft(std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads until the peer stops writing, at most one byte more than expected
// (which spoils the text), until the time runs out or, where given, the wake
// handle fires.
std::string ReadUpTo(int connection, size_t expected, std::chrono::milliseconds limit, int wakeHandle)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    // Stopping after one byte past expected keeps a longer text from being read without end, and
    // still makes the comparison with it fail.
    while (text.size() <= expected) {
        pollfd wait[2] = {{connection, POLLIN, 0}, {wakeHandle, POLLIN, 0}};
        const int ready = poll(wait, 2, MillisecondsLeft(end));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || wait[1].revents != 0)
            break;
        char buffer[64];
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

} // namespace

InstanceHandOff::InstanceHandOff(std::function<void()> onShowRequest) : onShowRequest(std::move(onShowRequest))
{
}

InstanceHandOff::~InstanceHandOff()
{
    Stop();
}

bool InstanceHandOff::Listen(const std::string& at)
{
    Stop();
    sockaddr_un address;
    if (!Address(at, address))
        return false;
    // Non-blocking, so accept4 returns EAGAIN instead of hanging when a queued caller is gone
    // before it is taken.
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // Only one program of the user holds the single-instance lock and comes
    // here, so a socket file already there is a leftover.
    unlink(at.c_str());
    struct stat made {};
    // Mode 0600 leaves connecting to the owner; lstat gives the inode Stop later checks against.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || chmod(at.c_str(), 0600) != 0 || lstat(at.c_str(), &made) != 0 || listen(listener, Backlog) != 0
        || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(listener);
        listener = -1;
        unlink(at.c_str());
        return false;
    }
    path = at;
    socketInode = made.st_ino;
    server = std::thread([this] { Serve(); });
    return true;
}

void InstanceHandOff::Stop()
{
    // The byte makes wake[0] readable, which ends both Serve's wait and any ReadUpTo in progress,
    // so the join does not wait out ReadLimit.
    if (server.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
        server.join();
    }
    // Each handle returns to -1, so a later Stop, such as the destructor's, closes nothing twice.
    for (int* handle : {&listener, &wake[0], &wake[1]}) {
        if (*handle >= 0)
            close(*handle);
        *handle = -1;
    }
    // The file goes only while it is still the one this listener made.
    struct stat now {};
    if (!path.empty() && lstat(path.c_str(), &now) == 0 && now.st_ino == socketInode)
        unlink(path.c_str());
    path.clear();
}

void InstanceHandOff::Serve()
{
    for (;;) {
        pollfd wait[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int ready = poll(wait, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake pipe is checked first, so a Stop wins over waiting callers.
        if (ready < 0 || wait[1].revents != 0)
            return;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            // Out of file handles the caller stays queued; a pause keeps the
            // listener from spinning on it meanwhile.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
                poll(&wait[1], 1, AcceptRetryMs);
            continue;
        }
        // Answered inline, so a slow caller holds later ones back for up to ReadLimit.
        Answer(connection);
        close(connection);
    }
}

void InstanceHandOff::Answer(int connection)
{
    if (!SameUser(connection) || !ReadRequest(connection))
        return;
    // Runs on the server thread, and the caller learns of success only after it returns.
    onShowRequest();
    send(connection, Accepted.data(), Accepted.size(), MSG_NOSIGNAL);
}

bool InstanceHandOff::ReadRequest(int connection)
{
    return ReadUpTo(connection, Request.size(), ReadLimit, wake[0]) == Request;
}

bool InstanceHandOff::RequestShow(const std::string& at)
{
    sockaddr_un address;
    if (!Address(at, address))
        return false;
    // Non-blocking, so a full listening queue makes connect fail at once instead of waiting.
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connection < 0)
        return false;
    // The request ends where the caller stops writing.
    const bool asked = connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                       && SameUser(connection)
                       && send(connection, Request.data(), Request.size(), MSG_NOSIGNAL)
                              == static_cast<ssize_t>(Request.size())
                       && shutdown(connection, SHUT_WR) == 0;
    // No wake handle here: only AnswerLimit ends the wait for the acceptance.
    const bool shown = asked && ReadUpTo(connection, Accepted.size(), AnswerLimit, -1) == Accepted;
    close(connection);
    return shown;
}
