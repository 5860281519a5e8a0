/*
 * Sends one HTTP/1.0 request per GetInputStream call over a non-blocking IPv4 socket, bounding
 * every wait with poll and a deadline. Connect only records the address and the Host header;
 * GetInputStream then opens the socket, sends the request built from the stored headers and post
 * buffer, reads and parses the status line and headers, and reads the body, closing the socket
 * when it finishes or fails. The answer headers, cookies, completeness flag and error code are
 * reset by each GetInputStream call, so GetHeader, GetCookie, IsBodyComplete and GetError describe
 * only the latest answer. Request headers and the post buffer persist and apply to every later
 * request.
 */
#include "shell/LodestarHTTP.h"

#include "discovery/LogSafeText.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so that a wait never ends before its deadline.
int RemainingMs(Clock::time_point deadline)
{
    // The ceiling turns 1.2 ms left into 2, so poll is never asked to wake early; a deadline
    // already passed gives a negative count.
    const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Capped so that the conversion to poll's int argument cannot overflow on a very long
    // time-out.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000000000));
}

// Waits for the socket to be ready for the given events before the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The remaining time is recomputed on every pass, so a wait interrupted by a signal keeps
        // the same deadline instead of starting over.
        const int ready = poll(&entry, 1, RemainingMs(deadline));
        if (ready > 0)
            return true;
        // Zero means the deadline passed; any error other than an interrupted call is final.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Returns where the blank line that ends the head starts, and through separatorLength how many
// bytes that blank line takes, so the caller can skip it; npos when neither form has arrived yet.
size_t HeadEnd(const std::string& data, size_t& separatorLength)
{
    const size_t crlf = data.find("\r\n\r\n");
    const size_t lf = data.find("\n\n");
    // Whichever form appears first wins, so an answer mixing CRLF and bare LF lines splits at its
    // first blank line.
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) {
        separatorLength = 4;
        return crlf;
    }
    separatorLength = 2;
    return lf;
}

// A line break in the path or a header would let a value start a header
// or a request of its own.
bool IsSingleLine(const wxString& text)
{
    return !text.Contains("\r") && !text.Contains("\n");
}

// Only the bytes received so far are compared: "HT" matches the first two letters of "HTTP/" and
// is not yet judged, while an empty buffer is never judged, so reading goes on until five bytes or
// a mismatch.
bool LacksStatusLine(const std::string& data)
{
    const size_t n = std::min<size_t>(5, data.size());
    return n > 0 && data.compare(0, n, "HTTP/", n) != 0;
}

} // namespace

LodestarHTTP::LodestarHTTP() = default;

LodestarHTTP::~LodestarHTTP()
{
    Close();
}

void LodestarHTTP::SetHeader(const wxString& name, const wxString& value)
{
    Store(requestHeaders, name, value, true);
}

void LodestarHTTP::SetPostBuffer(const wxString& body)
{
    postBuffer = body.utf8_string();
}

void LodestarHTTP::SetTimeout(std::chrono::milliseconds limit)
{
    timeout = limit;
}

bool LodestarHTTP::Connect(const wxString& hostText, unsigned short portNumber)
{
    // A socket left by an earlier request is dropped; the new address takes effect at the next
    // GetInputStream.
    Close();
    host = hostText;
    port = portNumber;
    haveAddress = true;
    const bool defaultPort = port == 0 || port == 80;
    SetHeader("Host", defaultPort ? host : wxString::Format("%s:%u", host, unsigned(port)));
    error = wxPROTO_NOERR;
    return true;
}

wxInputStream* LodestarHTTP::GetInputStream(const wxString& path)
{
    // Preset so that every early return below leaves a failure code, and the answer state is
    // cleared so nothing from a previous request can be read back.
    error = wxPROTO_CONNERR;
    answerHeaders.clear();
    cookies.clear();
    bodyComplete = false;
    if (!haveAddress)
        return nullptr;
    if (!IsSingleLine(path) || !HeadersAreSingleLines()) {
        error = wxPROTO_INVVAL;
        return nullptr;
    }
    const wxString method = postBuffer.empty() ? "GET" : "POST";
    // Only the Host header and the redacted request line reach the log, never the query or the
    // post body.
    wxLogMessage("HTTP request to %s: %s", LogSafeText(Find(requestHeaders, "Host")), RedactedRequestLine(method, path));
    if (!OpenConnection())
        return nullptr;

    // The deadline starts after the connection is made, so the connection wait and the caller's
    // time-out are separate budgets.
    const Deadline deadline = Clock::now() + timeout;
    if (!SendAll(BuildRequest(method, path), deadline)) {
        Fail(wxPROTO_NETERR);
        return nullptr;
    }

    std::string head, body;
    if (!ReadHead(head, body, deadline) || !ParseHead(head)) {
        Close();
        return nullptr;
    }
    ReadBody(body, deadline);
    error = wxPROTO_NOERR;
    // The toolkit refuses to copy an empty memory stream, and devices
    // answer the web login with an empty body.
    if (body.empty())
        return new wxMemoryInputStream("", 0);
    // The body is copied into a memory stream that the caller owns; the local string goes away on
    // return.
    wxMemoryOutputStream copy;
    copy.Write(body.data(), body.size());
    return new wxMemoryInputStream(copy);
}

wxString LodestarHTTP::GetHeader(const wxString& name) const
{
    return Find(answerHeaders, name);
}

wxString LodestarHTTP::GetCookie(const wxString& name) const
{
    return Find(cookies, name);
}

// Safe to call repeatedly: the descriptor is reset to -1, so a second call closes nothing.
void LodestarHTTP::Close()
{
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
}

wxString LodestarHTTP::RedactedRequestLine(const wxString& method, const wxString& path)
{
    // For example "/login.cgi?user=a&pass=b" is logged as "/login.cgi?(query not logged)".
    const int query = path.Find('?');
    const wxString shown = query == wxNOT_FOUND ? path : path.Left(query) + "?(query not logged)";
    return method + " " + shown + " HTTP/1.0";
}

bool LodestarHTTP::OpenConnection()
{
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port == 0 ? 80 : port);
    // inet_pton accepts only dotted IPv4 text, so a host name fails here without a lookup.
    if (inet_pton(AF_INET, host.utf8_string().c_str(), &address.sin_addr) != 1)
        return false;

    socketFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const Deadline deadline = Clock::now() + ConnectWait;
    // On a non-blocking socket connect normally returns EINPROGRESS; the socket becomes writable
    // when the attempt ends, and SO_ERROR then tells whether it succeeded.
    if (connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int pending = 0;
        socklen_t length = sizeof pending;
        if (errno != EINPROGRESS || !WaitFor(socketFd, POLLOUT, deadline) ||
            getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
            Close();
            return false;
        }
    }
    return true;
}

bool LodestarHTTP::HeadersAreSingleLines() const
{
    for (const auto& [name, value] : requestHeaders) {
        if (!IsSingleLine(name) || !IsSingleLine(value))
            return false;
    }
    return true;
}

std::string LodestarHTTP::BuildRequest(const wxString& method, const wxString& path) const
{
    // Headers go out in the order they were first set; a later SetHeader of the same name keeps
    // the original position with the new value.
    wxString request = method + " " + path + " HTTP/1.0\r\n";
    for (const auto& [name, value] : requestHeaders)
        request += name + ": " + value + "\r\n";
    // A length is added only for a POST and only when the caller has not set one, so a
    // caller-given Content-Length is sent unchanged.
    if (method == "POST" && Find(requestHeaders, "Content-Length").empty())
        request += wxString::Format("Content-Length: %zu\r\n", postBuffer.size());
    if (Find(requestHeaders, "User-Agent").empty())
        request += "User-Agent: wxWidgets 2.x\r\n";
    request += "\r\n";
    // The head is converted to UTF-8 and the already UTF-8 post body is appended as raw bytes.
    return request.utf8_string() + (method == "POST" ? postBuffer : std::string());
}

bool LodestarHTTP::SendAll(const std::string& data, Deadline deadline)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a peer that closed early produce an error return instead of a SIGPIPE
        // that would end the program.
        const ssize_t n = send(socketFd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(socketFd, POLLOUT, deadline))
            continue;
        // A zero-byte send or any other error ends the request as a network failure.
        return false;
    }
    return true;
}

// Reads until the empty line after the headers; what came after it is the
// start of the body. An answer that does not begin with "HTTP/" has no
// status line and no headers: all of it is body.
bool LodestarHTTP::ReadHead(std::string& head, std::string& rest, Deadline deadline)
{
    std::string data;
    char chunk[4096];
    while (!LacksStatusLine(data)) {
        size_t separator = 0;
        const size_t end = HeadEnd(data, separator);
        // The buffer is checked before every read, so a head that arrived together with the body
        // is split without waiting for more data.
        if (end != std::string::npos) {
            head = data.substr(0, end);
            rest = data.substr(end + separator);
            return true;
        }
        // Checked only while no blank line has been found, so an endless head stops a little past
        // the limit with a protocol error.
        if (data.size() > MaxHeaderBytes) {
            Fail(wxPROTO_PROTERR);
            return false;
        }
        if (!WaitFor(socketFd, POLLIN, deadline)) {
            Fail(wxPROTO_NETERR);
            return false;
        }
        const ssize_t n = recv(socketFd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A connection closed before the blank line counts as a network failure.
        if (n <= 0) {
            Fail(wxPROTO_NETERR);
            return false;
        }
        data.append(chunk, static_cast<size_t>(n));
    }
    head.clear();
    rest = data;
    return true;
}

bool LodestarHTTP::ParseHead(const std::string& head)
{
    // A head-less answer gets a length of -1, which ReadBody treats as undeclared, so the body is
    // read until the connection closes.
    if (head.empty()) {
        Store(answerHeaders, "Content-Length", "-1", true);
        Store(answerHeaders, "Content-Type", "none/none", true);
        return true;
    }
    // Trim on each line drops the carriage return left by CRLF endings.
    wxArrayString lines = wxSplit(wxString::FromUTF8(head.data(), head.size()), '\n', '\0');
    const wxString status = lines[0].Trim();
    const wxString code = status.AfterFirst(' ').BeforeFirst(' ');
    long number = 0;
    // For "HTTP/1.0 404 Not Found" the code is 404: numeric but out of range, so the error is
    // wxPROTO_NOFILE; a code that is not a number gives wxPROTO_PROTERR.
    if (!code.ToLong(&number) || number < 100 || number > 399) {
        Fail(code.ToLong(&number) ? wxPROTO_NOFILE : wxPROTO_PROTERR);
        return false;
    }
    for (size_t i = 1; i < lines.size(); ++i)
        ParseHeaderLine(lines[i].Trim());
    return true;
}

void LodestarHTTP::ParseHeaderLine(const wxString& line)
{
    // Lines without a colon, including empty ones, are skipped.
    if (!line.Contains(":"))
        return;
    const wxString name = line.BeforeFirst(':');
    const wxString value = line.AfterFirst(':').Strip(wxString::both);
    // A repeated header name keeps only its last value here, but every Set-Cookie line also goes
    // into the cookie list below.
    Store(answerHeaders, name, value, true);
    if (name.IsSameAs("Set-Cookie", false))
        Store(cookies, value.BeforeFirst('='), value.AfterFirst('=').BeforeFirst(';'), false);
}

void LodestarHTTP::ReadBody(std::string& body, Deadline deadline)
{
    long long declared = -1;
    const wxString length = GetHeader("Content-Length");
    // A length that is not a number or is negative is treated as absent.
    if (!length.empty() && (!length.ToLongLong(&declared) || declared < 0))
        declared = -1;
    // A declared length of 10 reads at most 10 bytes; with no usable length the size cap is the
    // only limit.
    const size_t wanted = declared < 0 ? MaxBodyBytes : std::min<size_t>(size_t(declared), MaxBodyBytes);

    char chunk[4096];
    bool ended = false;
    while (body.size() < wanted && WaitFor(socketFd, POLLIN, deadline)) {
        // Each read asks for no more than is still wanted, so the body never grows past the limit
        // from here.
        const ssize_t n = recv(socketFd, chunk, std::min(sizeof chunk, wanted - body.size()), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            ended = n == 0;
            break;
        }
        body.append(chunk, static_cast<size_t>(n));
    }
    // The head reader may already have delivered more than the declared length; the surplus is cut
    // off.
    if (body.size() > wanted)
        body.resize(wanted);
    // With a declared length the body is complete only at exactly that size; without one only when
    // the peer closed the connection, not when the deadline or the cap stopped reading.
    bodyComplete = declared >= 0 ? body.size() == size_t(declared) : ended;
    Close();
}

void LodestarHTTP::Fail(wxProtocolError why)
{
    error = why;
    Close();
}

// With anyCase a name differing only in letter case replaces the existing entry; without it only
// an exact match does, so cookies "ID" and "id" are both kept.
void LodestarHTTP::Store(Fields& fields, const wxString& name, const wxString& value, bool anyCase)
{
    for (auto& field : fields) {
        if (field.first.IsSameAs(name, !anyCase)) {
            field.second = value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

wxString LodestarHTTP::Find(const Fields& fields, const wxString& name)
{
    // Searches from the newest entry and ignores case, so among cookies differing only in case the
    // one stored last is found.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        if (it->first.IsSameAs(name, false))
            return it->second;
    }
    return {};
}
