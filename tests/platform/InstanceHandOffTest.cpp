// The hand-over between two starts: a later start of the same user brings
// the running program forward; anything else that reaches the socket is
// dropped without a call and without holding the listener.
#include "platform/InstanceHandOff.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class InstanceHandOffTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(handOff.Listen(path)); }

    // A caller that writes the text as it is and returns what came back.
    std::string Send(const std::string& text) const
    {
        const int connection = Connect();
        if (connection < 0)
            return "no connection";
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
        shutdown(connection, SHUT_WR);
        std::string answer;
        char buffer[64];
        ssize_t n;
        while ((n = recv(connection, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
        close(connection);
        return answer;
    }

    int Connect() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(connection);
            return -1;
        }
        return connection;
    }

    TempDir dir{"lodestar-handoff"};
    const std::string path = dir.Path() + "/Lodestar.sock";
    std::atomic<int> calls{0};
    InstanceHandOff handOff{[this] { ++calls; }};
};

TEST_F(InstanceHandOffTest, ALaterStartOfTheSameUserIsHeard)
{
    struct stat made {};
    ASSERT_EQ(lstat(path.c_str(), &made), 0);
    EXPECT_TRUE(S_ISSOCK(made.st_mode));
    EXPECT_EQ(made.st_mode & 0777, 0600u);

    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
    EXPECT_EQ(calls, 2);
}

TEST_F(InstanceHandOffTest, AnythingButTheRequestIsDroppedAndTheListenerGoesOn)
{
    const std::string request = "Lodestar show\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"nothing", ""},
        {"a part of the request", request.substr(0, 8)},
        {"the request and one more byte", request + "x"},
        {"the request twice", request + request},
        {"another word", "Lodestar exit\n"},
        {"binary bytes", std::string("\0\xff\x01show\n", 8)},
        {"a flood", std::string(1 << 20, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Send(c.text), "");
        EXPECT_EQ(calls, 0);
    }
    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
    EXPECT_EQ(calls, 1);
}

// A caller that connects and says nothing is let go well before a later
// start gives up waiting for its answer.
TEST_F(InstanceHandOffTest, ASilentCallerDoesNotKeepALaterStartOut)
{
    const int silent = Connect();
    ASSERT_GE(silent, 0);
    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
    EXPECT_EQ(calls, 1);
    close(silent);
}

// Another user's caller (here one that reaches the socket because the test
// opened it to everybody) is refused by its credentials, not by its words.
TEST_F(InstanceHandOffTest, AnotherUsersRequestIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(Send("Lodestar show\n") == "" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's request was answered";
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
}

// A later start that finds another user's program at the path does not
// talk to it either.
TEST_F(InstanceHandOffTest, ALaterStartSpeaksOnlyToItsOwnUsersProgram)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    handOff.Stop();
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        InstanceHandOff other([] {});
        if (!other.Listen(path) || chmod(path.c_str(), 0666) != 0)
            _exit(4);
        pause();
        _exit(0);
    }
    struct stat made {};
    for (int tries = 0; tries < 200 && (lstat(path.c_str(), &made) != 0 || (made.st_mode & 0666) != 0666); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(made.st_mode & 0666, 0666u) << "the other user's program did not listen";
    EXPECT_FALSE(InstanceHandOff::RequestShow(path));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

TEST_F(InstanceHandOffTest, ALeftoverSocketFileIsReplacedAndAStoppedListenerIsGone)
{
    handOff.Stop();
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the socket file stays behind";
    EXPECT_FALSE(InstanceHandOff::RequestShow(path));

    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ASSERT_TRUE(handOff.Listen(path));
    EXPECT_TRUE(InstanceHandOff::RequestShow(path));
    EXPECT_EQ(calls, 1);
}

TEST(InstanceHandOff, APathTooLongForASocketIsRefused)
{
    InstanceHandOff handOff([] {});
    EXPECT_FALSE(handOff.Listen("/tmp/" + std::string(200, 'x')));
    EXPECT_FALSE(InstanceHandOff::RequestShow("/tmp/" + std::string(200, 'x')));
}

} // namespace
