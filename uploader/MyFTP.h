#pragma once

#include "uploader/FTPReplyParser.h"
#include "uploader/FTPSocket.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class wxOutputStream;

// The uploader's FTP client: a login kept on one control connection,
// passive data connections, uploads with a checked final reply. Every reply
// is judged by its code; a reply that cannot be read (too long, cut short,
// not a reply) ends the connection. Commands that carry a CR, LF or NUL are
// never sent, so no name can add a command of its own.
class MyFTP
{
public:
    enum class TransferMode
    {
        NONE,
        ASCII,
        BINARY,
    };

    enum class Error
    {
        NoError,
        ProtocolError,   // the server refused, or spoke nonsense
        ConnectionError, // the connection failed, timed out or was stopped
    };

    // GetRemoteSize: the server gave no size (no such file, SIZE refused).
    static constexpr int64_t SizeUnknown = -1;
    // GetRemoteSize: a size reply that cannot be read, or no reply at all.
    static constexpr int64_t SizeUnreadable = -2;

    // Whether a way of asking about a name (SIZE, MLST, a listing) was
    // seen to tell in a folder: whether it described a file that is there.
    enum class Sight
    {
        Untried,
        Sees,  // it described a file there
        Blind, // it did not: its "no such file" proves nothing there
    };
    struct FolderSights {
        Sight size = Sight::Untried;
        Sight mlst = Sight::Untried;
        Sight listing = Sight::Untried;
    };

    // What this connection's server was found to do and not to do; learnt
    // once, so that it is not asked again on every job. A new connection
    // forgets.
    struct Quirks {
        bool restIgnored = false; // took REST but wrote from the first byte
        bool nlstRefused = false;
        bool listRefused = false;
        bool sizeRefused = false;
        bool mlstRefused = false;
        // By the folder stood in, as FolderKey names it.
        std::map<std::string, FolderSights> sights;
    };

    // The most a folder listing may hold.
    static constexpr size_t MaxListingBytes = 64 * 1024 * 1024;

    using CommandLog = std::function<void(const std::string&)>;

    MyFTP();
    ~MyFTP();
    MyFTP(const MyFTP&) = delete;
    MyFTP& operator=(const MyFTP&) = delete;

    void SetUser(const std::string& name) { user = name; }
    void SetPassword(const std::string& text) { password = text; }
    // Limit of every wait for the server (connect, reply, data).
    void SetTimeout(std::chrono::milliseconds limit) { timeout = limit; }
    // Asked during every wait; true ends the wait as a connection failure.
    void SetStopCheck(FTPSocket::StopCheck check) { stopCheck = std::move(check); }
    // Receives every command sent, the password masked.
    void SetCommandLog(CommandLog log) { commandLog = std::move(log); }

    // Connects, reads the greeting and logs in.
    bool Connect(const std::string& host, uint16_t port);
    bool IsConnected() const { return control.IsOpen(); }
    // True while connected to this server and port with this account.
    bool IsLoggedInAs(const std::string& host, uint16_t port, const std::string& account) const;
    // True while connected and the server said nothing unasked: a kept
    // login that the server ended (or is ending, "421 Timeout") shows here
    // before a command is lost on it.
    bool IsQuiet() const;
    // Says QUIT without waiting and closes the connection.
    void Close();

    // Sends one command and reads its reply; the reply's first digit, or 0
    // when there is no reply.
    char SendCommand(const std::string& command);
    // Any CWD makes the working folder unknown until SetWorkingFolder.
    bool ChDir(const std::string& folder);
    // The folder the client stands in, as the caller named it: relative to
    // the login folder, "" right after the login; unknown (nullopt) without
    // a connection and after any CWD, until the caller names where it
    // stands.
    const std::optional<std::string>& WorkingFolder() const { return workingFolder; }
    void SetWorkingFolder(const std::string& folder) { workingFolder = folder; }
    // Asks the server (PWD) where the login landed; to be called right
    // after the login, while the client still stands there. Relative
    // folders are relative to that place, and only on servers that shut
    // each account into its own tree is it "/".
    void AskLoginFolder();
    // The absolute path of the login folder; unknown (nullopt) without a
    // connection, before AskLoginFolder and where the server named no
    // absolute path.
    const std::optional<std::string>& LoginFolder() const { return loginFolder; }
    // Names `folder` (relative to the login folder, or absolute) by where
    // it is on the server, so that what is learnt in one folder is never
    // taken for another: "/home/ferry" and "Public" give
    // "/home/ferry/Public". Where the login folder is unknown, the name
    // begins with "~/", which no absolute path equals.
    std::string FolderKey(const std::string& folder) const;
    Quirks& ServerQuirks() { return quirks; }
    bool MkDir(const std::string& folder);
    bool SetTransferMode(TransferMode mode);
    TransferMode GetTransferMode() const { return mode; }

    // The size of a file in the current folder, asked in binary mode.
    int64_t GetRemoteSize(const std::string& name);
    // Opens a passive data connection to the control connection's peer.
    std::unique_ptr<FTPSocket> GetPassivePort();
    // Opens the data connection and sends STOR; null on failure. Closing
    // the stream (Close) tells whether the server took the whole upload.
    std::unique_ptr<wxOutputStream> GetOutputStream(const std::string& path);
    // Runs a listing command ("NLST", "LIST") on a passive data connection;
    // true for a whole listing, at most MaxListingBytes, that the server
    // confirmed with 2xx after the data. GetLastCode tells a refusal.
    bool GetListing(const std::string& command, std::string& bytes);

    const std::string& GetLastResult() const { return lastResult; }
    // Every line of the last reply, joined by "\n".
    const std::string& GetLastReply() const { return parser.Text(); }
    int GetLastCode() const { return lastCode; }
    Error GetError() const { return error; }
    // How many replies this client has read, on any connection: a count
    // that has not moved since a mark means no command sent since got an
    // answer.
    uint64_t RepliesRead() const { return repliesRead; }

    // For the upload stream: the transfer's final reply, read also while a
    // stop is pending (for at most `limit`), so that the conversation stays
    // in step; true for a 2xx reply.
    bool ReadTransferReply(std::chrono::milliseconds limit);
    std::chrono::milliseconds Timeout() const { return timeout; }
    const FTPSocket::StopCheck& StopCheck() const { return stopCheck; }

    // The port of a PASV reply's "(h1,h2,h3,h4,p1,p2)", 0 when unreadable.
    static uint16_t ParsePassivePort(const std::string& reply);
    // The size of a "213 <digits>" reply, words after the number allowed;
    // -1 when unreadable.
    static int64_t ParseSizeReply(const std::string& line);
    // The folder that the first line of a 257 reply names between quotes
    // ('257 "/a ""b""" is current' names /a "b"); only an absolute path
    // without CR, LF or NUL, whose closing quote stands before a space or
    // the line's end with no quote after it, else nullopt: a server that
    // does not double a quote inside the path makes any other reading a
    // guess.
    static std::optional<std::string> ParseCurrentFolderReply(const std::string& line);

private:
    bool Login();
    bool ReadReply(std::chrono::milliseconds limit, const FTPSocket::StopCheck& stop);
    bool Send(const std::string& command);
    void Log(const std::string& command) const;
    void Drop(Error why);

    FTPSocket control;
    FTPReplyParser parser;
    std::string pending;
    std::string user;
    std::string password;
    std::string loginHost;
    std::string loginUser;
    uint16_t loginPort = 0;
    std::string lastResult;
    int lastCode = 0;
    TransferMode mode = TransferMode::NONE;
    std::optional<std::string> workingFolder;
    std::optional<std::string> loginFolder;
    Quirks quirks;
    Error error = Error::NoError;
    uint64_t repliesRead = 0;
    std::chrono::milliseconds timeout{60000};
    FTPSocket::StopCheck stopCheck;
    CommandLog commandLog;
};
