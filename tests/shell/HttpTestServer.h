#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// The scripted HTTP server of tests/http, started on 127.0.0.1 at an
// ephemeral port for one test and stopped (by its own process id) after it.
class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool IsRunning() const { return port != 0; }
    unsigned short Port() const { return port; }

    // One JSON line per request the server received, oldest first.
    std::vector<std::string> Requests() const;

    // The fixed login the server accepts and the token it then sets.
    static const char* const LoginUser;
    static const char* const LoginPassword;
    static const char* const LoginToken;

    // A loopback port on which nothing listens.
    static unsigned short ClosedPort();

private:
    pid_t pid = -1;
    unsigned short port = 0;
    TempDir dir{"http-test"};
    std::string logPath;
};
