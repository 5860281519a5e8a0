#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// The hand-over between two starts of the program by one user. The running
// program listens on a Unix socket in the user's private runtime folder; a
// second start asks it there to bring its window to the front, then ends.
// Only a caller of the same user is heard, what it sends is untrusted and
// must be the request word for word, and a caller that says nothing is let
// go after a short wait. The listening runs on a thread of its own, so
// nothing a caller does can hold the program's windows.
class InstanceHandOff {
public:
    // How long the listener waits for a caller's request, and a caller for
    // the answer: long enough to outlast a caller that says nothing.
    static constexpr std::chrono::milliseconds ReadLimit = std::chrono::milliseconds(500);
    static constexpr std::chrono::milliseconds AnswerLimit = std::chrono::seconds(2);

    // onShowRequest runs on the listener's thread for every accepted request.
    explicit InstanceHandOff(std::function<void()> onShowRequest);
    ~InstanceHandOff();
    InstanceHandOff(const InstanceHandOff&) = delete;
    InstanceHandOff& operator=(const InstanceHandOff&) = delete;

    // Listens at path (a socket file for the user alone), replacing what a
    // program that ended without cleaning up left there. False when no socket
    // could be made; the program then runs without the hand-over.
    bool Listen(const std::string& path);
    // Ends the listening and removes the socket file.
    void Stop();

    // The second start: true when the program listening at path took the
    // request. The listener must run as the same user.
    static bool RequestShow(const std::string& path);

private:
    void Serve();
    void Answer(int connection);
    bool ReadRequest(int connection);

    std::function<void()> onShowRequest;
    std::string path;
    ino_t socketInode = 0;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::thread server;
};
