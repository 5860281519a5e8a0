#pragma once

#include "tests/netns/SimDevice.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

// A real FTP server inside a simulated device's namespace, on the device's
// address, serving a temporary root folder of the test's own: pyftpdlib
// (tests/netns/ftpserver.py, which makes faults on purpose) or vsftpd. Uploads
// go below Share(); the server is stopped and the root removed with the
// object.
class SimFtpServer {
public:
    enum class Kind { PyFtpdLib, Vsftpd };

    SimFtpServer(SimDevice& device, Kind kind);
    ~SimFtpServer();
    SimFtpServer(const SimFtpServer&) = delete;
    SimFtpServer& operator=(const SimFtpServer&) = delete;

    // Starts (or restarts) the server and waits until it listens.
    bool Start();
    bool Stop();
    const std::string& Error() const { return error; }

    const std::string& Address() const { return address; }
    uint16_t Port() const { return port; }
    const std::string& User() const { return user; }
    const std::string& Password() const { return password; }
    // pyftpdlib only: an account with the same password that may make
    // folders, store, rename and delete, but not list or read (NLST, LIST,
    // SIZE and MLST answer "550 Not enough privileges.").
    const std::string& UploadOnlyUser() const { return uploadOnlyUser; }
    // The server's root folder, as this machine sees it.
    std::string Root() const { return root.Path(); }
    // A writable folder directly below the root, as the login sees it.
    std::string Share() const { return "public"; }
    // The local path of a remote path such as "public/a/b.bin".
    std::string LocalPath(const std::string& remote) const { return Root() + "/" + remote; }

    // pyftpdlib only: the faults as a JSON object (see ftpserver.py); "{}"
    // for none. Read again for every command, so no restart is needed.
    bool SetFaults(const std::string& json);
    // The command lines the server received, oldest first.
    std::vector<std::string> CommandLog(bool clear = false);

private:
    static std::vector<std::string> VsftpdCommands(const std::string& log);

    SimDevice& device;
    Kind kind;
    TempDir root;
    TempDir work;
    std::string address;
    uint16_t port = 21;
    std::string user;
    std::string password;
    std::string uploadOnlyUser;
    std::string error;
};
