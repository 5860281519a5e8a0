/*
 * Runs tests/http's scripted_server.py as a child process. The constructor forks, routes the
 * child's standard output into a pipe and reads the first line as the port, so an empty or
 * unreadable line leaves port 0. The destructor stops the child with SIGTERM and reaps it.
 * Requests reads the log file the script was given as its argument.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const HttpTestServer::LoginUser = "admin";
const char* const HttpTestServer::LoginPassword = "p&ss= +w%rd";
const char* const HttpTestServer::LoginToken = "tok3n-Secret/42";

namespace {

std::string ScriptPath()
{
    const std::string here = __FILE__;
    // The script is found relative to this source file's compiled-in path, not the working
    // directory.
    return here.substr(0, here.rfind('/')) + "/../http/scripted_server.py";
}

std::string ReadLine(int fd, int timeoutMs)
{
    std::string line;
    char c = 0;
    pollfd entry{fd, POLLIN, 0};
    // Stops at a newline, at end of input, or when no byte arrives within the timeout; the newline
    // is not kept.
    while (poll(&entry, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

HttpTestServer::HttpTestServer()
{
    logPath = dir.Path() + "/requests.jsonl";
    int out[2];
    if (pipe(out) != 0)
        return;
    const std::string script = ScriptPath();
    pid = fork();
    if (pid == 0) {
        // The server ends with the test process, even one that crashed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Debian's interpreter, as the other test tools use, not whichever
        // python3 comes first on PATH.
        const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        execlp(python, "python3", script.c_str(), logPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // Waits up to 10 seconds for each byte of the port line.
    const std::string line = ReadLine(out[0], 10000);
    close(out[0]);
    port = static_cast<unsigned short>(std::atoi(line.c_str()));
}

HttpTestServer::~HttpTestServer()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

std::vector<std::string> HttpTestServer::Requests() const
{
    std::vector<std::string> lines;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

unsigned short HttpTestServer::ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 makes the kernel pick a free loopback port, and once the socket closes
    // nothing listens there.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}
