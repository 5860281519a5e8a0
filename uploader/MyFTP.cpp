/*
 * Keeps one FTP login on a control socket. Connect closes any earlier session, opens the socket,
 * reads the greeting and logs in. Every later command goes through Send, which refuses CR, LF and
 * NUL and logs the command, and then ReadReply, which feeds bytes to the parser until one whole
 * reply is in hand and keeps any bytes after it in `pending` for the next reply. A transfer asks
 * PASV first, connects to the control peer at the port named, then sends STOR or a listing command
 * that must answer 1xx. An unreadable reply or a socket failure goes through Drop, which closes
 * the connection, so each later Send fails with ConnectionError until the next Connect.
 */
#include "uploader/MyFTP.h"

#include "uploader/FTPUploadStream.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cstdint>
#include <optional>
#include <string>

namespace
{

constexpr size_t ReadChunk = 4096;
// Login waits past at most this many 1xx replies before the greeting.
constexpr int MaxPreliminaryReplies = 8;

bool HasLineBreakOrNul(const std::string& text)
{
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // hold only CR and LF.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One PASV number: one to three digits, at most 255; `at` moves past it.
bool ReadByteValue(const std::string& text, size_t& at, int& value)
{
    const size_t start = at;
    value = 0;
    // No more than three digits are taken. A fourth digit then fails the test below instead of
    // being read as a second number: "1234" stops at "123" with "4" next and is refused, "256" is
    // refused by value, and "," is refused because no digit was read.
    while (at < text.size() && IsDigit(text[at]) && at - start < 3)
        value = value * 10 + (text[at++] - '0');
    return at > start && (at >= text.size() || !IsDigit(text[at])) && value <= 255;
}

// The quoted text that begins at `open`: a doubled quote inside stands for
// one, a single quote closes it. Nothing when it is never closed; `end`
// gets the place after the closing quote.
std::optional<std::string> Unquoted(const std::string& text, size_t open, size_t& end)
{
    std::string inside;
    for (size_t at = open + 1; at < text.size(); ++at)
    {
        // "a""b" followed by a closing quote gives a"b.
        if (text[at] != '"')
            inside += text[at];
        else if (at + 1 < text.size() && text[at + 1] == '"')
            inside += text[++at];
        else
        {
            end = at + 1;
            return inside;
        }
    }
    return std::nullopt;
}

} // namespace

MyFTP::MyFTP() = default;

MyFTP::~MyFTP()
{
    // Sends QUIT when still connected.
    Close();
}

bool MyFTP::Connect(const std::string& host, uint16_t port)
{
    // Closing first says QUIT to any earlier server and empties `pending` and the parser, so
    // nothing left over from that server is read as this greeting.
    Close();
    error = Error::NoError;
    if (!control.Connect(host, port, timeout, stopCheck))
    {
        Drop(Error::ConnectionError);
        return false;
    }
    // Every failing path of Login has already dropped the connection and set the error.
    if (!Login())
        return false;
    // The login is recorded only after it succeeded. loginUser copies `user` as it was at login,
    // so a later SetUser does not change what IsLoggedInAs compares.
    loginHost = host;
    loginPort = port;
    loginUser = user;
    // "" marks the login folder itself; the quirks learnt from an earlier server are forgotten.
    workingFolder = std::string();
    quirks = Quirks();
    return true;
}

bool MyFTP::IsLoggedInAs(const std::string& host, uint16_t port, const std::string& account) const
{
    return IsConnected() && host == loginHost && port == loginPort && account == loginUser;
}

bool MyFTP::Login()
{
    // "120 ready in a while" may come before the greeting, but not forever.
    int preliminary = 0;
    do
    {
        if (!ReadReply(timeout, stopCheck))
            return false;
    } while (lastCode / 100 == 1 && ++preliminary <= MaxPreliminaryReplies);
    if (lastCode / 100 != 2)
    {
        Drop(Error::ProtocolError);
        return false;
    }
    // A 3xx answer to USER asks for the password; a 2xx answer means the login is done without
    // one.
    char answer = SendCommand("USER " + user);
    if (answer == '3')
        answer = SendCommand("PASS " + password);
    if (answer != '2')
    {
        // An answer of 0 means the reply was lost and the connection already dropped, so the error
        // becomes ConnectionError. A 4xx or 5xx reply leaves the connection open and gives
        // ProtocolError.
        Drop(IsConnected() ? Error::ProtocolError : Error::ConnectionError);
        return false;
    }
    return true;
}

bool MyFTP::IsQuiet() const
{
    // Bytes in `pending` or waiting on the socket are something the server said that no command
    // asked for.
    return IsConnected() && pending.empty() && !control.IsReadable();
}

void MyFTP::Close()
{
    if (IsConnected())
    {
        Log("QUIT");
        const std::string quit = "QUIT\r\n";
        // QUIT is sent with a 200 ms limit and no stop check, and its reply is never read.
        control.Send(quit.data(), quit.size(), std::chrono::milliseconds(200), FTPSocket::StopCheck());
    }
    control.Close();
    // Without this, bytes from the old connection could be read as the first reply of the next
    // one.
    pending.clear();
    parser.Reset();
    mode = TransferMode::NONE;
    workingFolder.reset();
    loginFolder.reset();
}

void MyFTP::AskLoginFolder()
{
    // Cleared first, so any early return below leaves the login folder unknown.
    loginFolder.reset();
    // PWD names the login folder only while the client still stands there.
    if (workingFolder != std::string() || SendCommand("PWD") != '2' || lastCode != 257)
        return;
    // A multi-line 257 names the folder on its first line.
    const std::string& reply = parser.Text();
    // The parser joins the lines with "\n", so the text up to the first "\n" is the first line.
    loginFolder = ParseCurrentFolderReply(reply.substr(0, reply.find('\n')));
}

std::string MyFTP::FolderKey(const std::string& folder) const
{
    // An absolute folder is already its own key.
    if (!folder.empty() && folder[0] == '/')
        return folder;
    const std::string base = loginFolder ? *loginFolder : std::string("~");
    if (folder.empty())
        return base;
    // With login folder "/", "Public" gives "/Public"; with "/home/ferry" it gives
    // "/home/ferry/Public". With the login folder unknown, "" gives "~" and "Public" gives
    // "~/Public".
    return base.back() == '/' ? base + folder : base + '/' + folder;
}

char MyFTP::SendCommand(const std::string& command)
{
    // Also 0 when Send refused a line break without sending, and in that case the connection stays
    // open.
    if (!Send(command) || !ReadReply(timeout, stopCheck))
        return 0;
    // For example, 257 gives '2'.
    return static_cast<char>('0' + lastCode / 100);
}

bool MyFTP::ChDir(const std::string& folder)
{
    // Cleared before sending, so even a refused CWD leaves the working folder unknown.
    workingFolder.reset();
    return SendCommand("CWD " + folder) == '2';
}

bool MyFTP::MkDir(const std::string& folder)
{
    return SendCommand("MKD " + folder) == '2';
}

bool MyFTP::SetTransferMode(TransferMode wanted)
{
    // The cached mode is trusted only while connected; Drop and Close both reset it to NONE.
    if (wanted == mode && IsConnected())
        return true;
    // NONE can't be set on the server. After a refusal `mode` keeps its old value.
    if (wanted == TransferMode::NONE || SendCommand(wanted == TransferMode::ASCII ? "TYPE A" : "TYPE I") != '2')
        return false;
    mode = wanted;
    return true;
}

int64_t MyFTP::GetRemoteSize(const std::string& name)
{
    if (!SetTransferMode(TransferMode::BINARY))
        return SizeUnreadable;
    const char answer = SendCommand("SIZE " + name);
    // 0 means no reply at all. Any other non-2xx answer, such as 550, means the server gave no
    // size.
    if (answer == 0)
        return SizeUnreadable;
    if (answer != '2')
        return SizeUnknown;
    const int64_t size = ParseSizeReply(parser.LastLine());
    if (size < 0)
    {
        // The connection stays open; only the error marks the reply that could not be read.
        error = Error::ProtocolError;
        return SizeUnreadable;
    }
    return size;
}

std::unique_ptr<FTPSocket> MyFTP::GetPassivePort()
{
    if (SendCommand("PASV") != '2')
    {
        // After a failed SendCommand the connection is either still open, because the server
        // refused, or already dropped.
        error = IsConnected() ? Error::ProtocolError : Error::ConnectionError;
        if (error == Error::ProtocolError)
            wxLogError(_("The FTP server doesn't support passive mode."));
        return nullptr;
    }
    // From "227 Entering Passive Mode (192,168,1,5,19,137)" this gives 19 * 256 + 137 = 5001.
    const uint16_t port = ParsePassivePort(lastResult);
    if (port == 0)
    {
        error = Error::ProtocolError;
        return nullptr;
    }
    // The server's own address for the data is not used: a reply must not
    // send the upload to another host, and a device behind a router often
    // names an address the PC cannot reach.
    auto data = std::make_unique<FTPSocket>();
    // A failed data connection leaves the control connection open.
    if (!data->Connect(control.PeerAddress(), port, timeout, stopCheck))
    {
        error = Error::ConnectionError;
        return nullptr;
    }
    error = Error::NoError;
    return data;
}

std::unique_ptr<wxOutputStream> MyFTP::GetOutputStream(const std::string& path)
{
    // A mode already chosen, ASCII included, is kept. A failure here is reported as
    // ConnectionError whatever caused it.
    if (mode == TransferMode::NONE && !SetTransferMode(TransferMode::BINARY))
    {
        error = Error::ConnectionError;
        return nullptr;
    }
    std::unique_ptr<FTPSocket> data = GetPassivePort();
    if (!data)
        return nullptr;
    // STOR must answer 1xx before any data flows; a 2xx answer counts as failure too.
    if (SendCommand("STOR " + path) != '1')
    {
        // Keeps the ConnectionError that Drop set, else marks the refusal.
        if (error == Error::NoError)
            error = Error::ProtocolError;
        return nullptr;
    }
    error = Error::NoError;
    // The stream keeps a reference to this client and owns the data socket.
    return std::make_unique<FTPUploadStream>(*this, std::move(data));
}

bool MyFTP::GetListing(const std::string& command, std::string& bytes)
{
    bytes.clear();
    std::unique_ptr<FTPSocket> data = GetPassivePort();
    // The command must answer 1xx before any data is read.
    if (!data || SendCommand(command) != '1')
        return false;
    bool whole = true;
    char buffer[ReadChunk];
    for (;;)
    {
        const long n = data->Receive(buffer, sizeof buffer, timeout, stopCheck);
        if (n == 0)
            break;
        // A negative count (failure, timeout or stop) cuts the listing. So does a chunk that would
        // pass MaxListingBytes, and that chunk is not appended, so `bytes` never holds more than
        // the limit.
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > MaxListingBytes)
        {
            whole = false;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    // Close comes first in the && so that it runs even after a cut listing.
    whole = data->Close() && whole;
    // The data socket is released before the control reply is awaited.
    data.reset();
    // The reply is read also after a cut listing, to keep the conversation
    // in step.
    const bool confirmed = ReadReply(timeout, stopCheck) && lastCode / 100 == 2;
    return whole && confirmed;
}

bool MyFTP::ReadTransferReply(std::chrono::milliseconds limit)
{
    // An empty stop check, so a pending stop cannot end this wait; only `limit` can.
    return ReadReply(limit, FTPSocket::StopCheck()) && lastCode / 100 == 2;
}

uint16_t MyFTP::ParsePassivePort(const std::string& reply)
{
    const size_t open = reply.find('(');
    // The ")" must come after the "(". Text after ")" is ignored.
    if (open == std::string::npos || reply.find(')', open) == std::string::npos)
        return 0;
    size_t at = open + 1;
    int values[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (!ReadByteValue(reply, at, values[i]))
            return 0;
        // Five commas, then ")" after the sixth number.
        const char expected = i < 5 ? ',' : ')';
        if (at >= reply.size() || reply[at] != expected)
            return 0;
        ++at;
    }
    // The four address numbers are only checked for form; the host is never taken from the reply.
    return static_cast<uint16_t>(values[4] * 256 + values[5]);
}

int64_t MyFTP::ParseSizeReply(const std::string& line)
{
    size_t at = 3;
    // The reply needs at least three code characters, a space and one more character. Only the
    // space is checked here, not the code.
    if (line.size() < 5 || line[at] != ' ')
        return -1;
    while (at < line.size() && line[at] == ' ')
        ++at;
    int64_t size = 0;
    const size_t start = at;
    for (; at < line.size() && IsDigit(line[at]); ++at)
    {
        const int digit = line[at] - '0';
        // Refuses a number where size * 10 + digit would pass INT64_MAX.
        if (size > (INT64_MAX - digit) / 10)
            return -1;
        size = size * 10 + digit;
    }
    // "213 1234 bytes": servers may add words after the number.
    return at > start && (at == line.size() || line[at] == ' ') ? size : -1;
}

std::optional<std::string> MyFTP::ParseCurrentFolderReply(const std::string& line)
{
    // Accepts "257", "257 …" and "257-…", and refuses "2570".
    if (line.compare(0, 3, "257") != 0 || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
        return std::nullopt;
    const size_t open = line.find('"', 3);
    if (open == std::string::npos)
        return std::nullopt;
    // Some servers do not double a quote inside the path: '257 "/home/"ferry"
    // is current' would read as "/home/". A path is certain only where its
    // closing quote ends a word and no later quote could close a longer one.
    size_t end = 0;
    std::optional<std::string> folder = Unquoted(line, open, end);
    // In '257 "/a" is "b"' the later quote makes the reading uncertain, so that reply gives
    // nothing either.
    if (!folder || (end < line.size() && line[end] != ' ') || line.find('"', end) != std::string::npos)
        return std::nullopt;
    // Refuses an empty or relative path.
    if (folder->empty() || (*folder)[0] != '/' || HasLineBreakOrNul(*folder))
        return std::nullopt;
    return folder;
}

bool MyFTP::ReadReply(std::chrono::milliseconds limit, const FTPSocket::StopCheck& stop)
{
    // `pending` is not cleared: it may already hold the start of this reply from an earlier
    // receive.
    parser.Reset();
    char buffer[ReadChunk];
    for (;;)
    {
        size_t used = 0;
        // Bytes left from earlier receives are fed before the socket is read again.
        const FTPReplyParser::State state = parser.Feed(pending.data(), pending.size(), used);
        // Whatever the parser did not use stays for the next reply.
        pending.erase(0, used);
        if (state == FTPReplyParser::State::Complete)
            break;
        if (state == FTPReplyParser::State::Malformed)
        {
            Drop(Error::ProtocolError);
            return false;
        }
        const long n = control.Receive(buffer, sizeof buffer, limit, stop);
        // 0 or less means the connection was closed, timed out or stopped.
        if (n <= 0)
        {
            Drop(Error::ConnectionError);
            return false;
        }
        pending.assign(buffer, static_cast<size_t>(n));
    }
    lastCode = parser.Code();
    lastResult = parser.LastLine();
    // The count is never reset, not even by Connect.
    ++repliesRead;
    return true;
}

bool MyFTP::Send(const std::string& command)
{
    // Checked before the connection, so a name with a line break gives ProtocolError and leaves
    // the connection open.
    if (HasLineBreakOrNul(command))
    {
        error = Error::ProtocolError;
        return false;
    }
    if (!IsConnected())
    {
        error = Error::ConnectionError;
        return false;
    }
    // Logged before sending, so commands that fail to send appear too.
    Log(command);
    const std::string line = command + "\r\n";
    // A half-sent line would leave the conversation out of step, so a short send drops the
    // connection.
    if (control.Send(line.data(), line.size(), timeout, stopCheck) != line.size())
    {
        Drop(Error::ConnectionError);
        return false;
    }
    return true;
}

void MyFTP::Log(const std::string& command) const
{
    if (!commandLog)
        return;
    // Only the text after "PASS " is masked; a shorter command fails the compare and is logged as
    // it is.
    commandLog(command.compare(0, 5, "PASS ") == 0 ? std::string("PASS ****") : command);
}

void MyFTP::Drop(Error why)
{
    // Unlike Close, Drop sends no QUIT and leaves the parser, lastCode and lastResult as they
    // were.
    error = why;
    control.Close();
    pending.clear();
    mode = TransferMode::NONE;
    workingFolder.reset();
    loginFolder.reset();
}
