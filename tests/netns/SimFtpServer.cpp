/*
 * Drives an FTP server inside a simulated device by sending JSON commands through
 * SimDevice::Command, and reads back the files that server keeps. The constructor chooses the
 * credentials by kind and writes an empty fault file. Start then hands the server everything it
 * needs, including the fault and log paths in the work folder. While the server runs, SetFaults
 * and CommandLog act on those two files.
 */
#include "tests/netns/SimFtpServer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

SimFtpServer::SimFtpServer(SimDevice& device, Kind kind)
    : device(device), kind(kind), root("lodestar-ftproot"), work("lodestar-ftpwork"), address(device.Describe().ip)
{
    // Only pyftpdlib gets the upload-only account and the Share folder made in the root; vsftpd
    // logs in anonymously, leaving uploadOnlyUser empty.
    if (kind == Kind::PyFtpdLib) {
        user = "ferry";
        password = "s3cret pass";
        uploadOnlyUser = "dropbox";
        std::filesystem::create_directory(LocalPath(Share()));
    } else {
        user = "anonymous";
        password = "ferry@example.org";
    }
    // Makes the fault file exist before Start names it to the server.
    SetFaults("{}");
}

SimFtpServer::~SimFtpServer()
{
    Stop();
}

bool SimFtpServer::Start()
{
    const std::string line =
        std::string("{\"cmd\": \"ftp_start\", \"kind\": ") + (kind == Kind::PyFtpdLib ? "\"pyftpdlib\"" : "\"vsftpd\"") +
        ", \"port\": " + std::to_string(port) + ", \"root\": " + SimDevice::Quote(Root()) +
        ", \"user\": " + SimDevice::Quote(user) + ", \"password\": " + SimDevice::Quote(password) +
        ", \"upload_only_user\": " + SimDevice::Quote(uploadOnlyUser) +
        ", \"fault_file\": " + SimDevice::Quote(work.Path() + "/faults.json") +
        ", \"log_file\": " + SimDevice::Quote(work.Path() + "/commands.log") + "}";
    const std::string reply = device.Command(line);
    // Success is judged only by this substring; an empty reply means the command itself failed, so
    // the device's own error is kept instead.
    if (reply.find("\"ok\": true") == std::string::npos) {
        error = reply.empty() ? device.LastError() : reply;
        return false;
    }
    return true;
}

bool SimFtpServer::Stop()
{
    return device.Command("{\"cmd\": \"ftp_stop\"}").find("\"ok\": true") != std::string::npos;
}

bool SimFtpServer::SetFaults(const std::string& json)
{
    const std::string path = work.Path() + "/faults.json";
    {
        // Written beside the real file and renamed over it, so a server that rereads it for each
        // command sees either the old or the new object, never half of one.
        std::ofstream out(path + ".new", std::ios::trunc);
        out << json;
        if (!out)
            return false;
    }
    return std::rename((path + ".new").c_str(), path.c_str()) == 0;
}

std::vector<std::string> SimFtpServer::CommandLog(bool clear)
{
    const std::string path = work.Path() + "/commands.log";
    const std::string text = ReadAll(path);
    if (clear)
        std::ofstream(path, std::ios::trunc);
    // pyftpdlib's log holds one command per line, while vsftpd's commands are picked out of its
    // protocol log.
    return kind == Kind::PyFtpdLib ? Lines(text) : VsftpdCommands(text);
}

// vsftpd's protocol log holds lines such as
//   ... [pid 12] FTP command: Client "192.0.2.1", "STOR a.bin"
std::vector<std::string> SimFtpServer::VsftpdCommands(const std::string& log)
{
    std::vector<std::string> commands;
    const std::string marker = "FTP command: Client \"";
    for (const std::string& line : Lines(log)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        // In the example line, the first ", \"" after the marker precedes STOR; open + 3 is the S,
        // and the length drops the closing quote, giving STOR a.bin.
        const size_t open = line.find(", \"", at + marker.size());
        if (open == std::string::npos || line.size() < open + 4 || line.back() != '"')
            continue;
        commands.push_back(line.substr(open + 3, line.size() - open - 4));
    }
    return commands;
}
