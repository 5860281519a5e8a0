#pragma once

#include <wx/protocol/protocol.h>
#include <wx/stream.h>
#include <wx/string.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// The HTTP/1.0 client of the device web login. It connects without blocking
// for longer than the connection wait, sends one request, and reads the
// status, the headers and the body within the caller's time-out and a size
// cap, so a silent or endless answer cannot hold the program. The cookies
// of every "Set-Cookie" header (name in any letter case) are kept apart and
// looked up ignoring case. It never sends a "Cookie" header. Only dotted
// IPv4 hosts are accepted: device addresses, never names to resolve.
class LodestarHTTP {
public:
    static constexpr std::chrono::milliseconds ConnectWait = std::chrono::seconds(10);
    static constexpr size_t MaxHeaderBytes = 64 * 1024;
    static constexpr size_t MaxBodyBytes = 1024 * 1024;

    LodestarHTTP();
    ~LodestarHTTP();
    LodestarHTTP(const LodestarHTTP&) = delete;
    LodestarHTTP& operator=(const LodestarHTTP&) = delete;

    // A request header; a later value of the same name (any case) replaces it.
    void SetHeader(const wxString& name, const wxString& value);
    // A non-empty buffer makes the request a POST; it is sent as UTF-8.
    void SetPostBuffer(const wxString& body);
    // Bound on sending the request and on reading the whole answer.
    void SetTimeout(std::chrono::milliseconds limit);

    // Keeps the address (dotted IPv4 and port) and sets the "Host" header:
    // the host, plus ":" and the port unless the port is 0 or 80. No network
    // input or output happens here.
    bool Connect(const wxString& host, unsigned short port);

    // Connects, sends the request for path and reads the answer. Returns the
    // body as a stream that the caller deletes, or nullptr on a failure
    // (GetError tells which), including an answer status outside 1xx-3xx.
    wxInputStream* GetInputStream(const wxString& path);

    // A request header as it will be sent; empty when not set.
    wxString GetRequestHeader(const wxString& name) const { return Find(requestHeaders, name); }

    wxProtocolError GetError() const { return error; }
    // An answer header by name, ignoring case; empty when absent.
    wxString GetHeader(const wxString& name) const;
    // A cookie's value by name, ignoring case; empty when absent.
    wxString GetCookie(const wxString& name) const;
    // False when the body was cut short by the size cap or the time-out.
    bool IsBodyComplete() const { return bodyComplete; }

    void Close();

    // The request line as it may be written to a log: the query, where
    // tokens and passwords travel, is replaced by a marker.
    static wxString RedactedRequestLine(const wxString& method, const wxString& path);

private:
    using Fields = std::vector<std::pair<wxString, wxString>>;
    using Deadline = std::chrono::steady_clock::time_point;

    bool OpenConnection();
    bool HeadersAreSingleLines() const;
    bool SendAll(const std::string& data, Deadline deadline);
    bool ReadHead(std::string& head, std::string& rest, Deadline deadline);
    bool ParseHead(const std::string& head);
    void ParseHeaderLine(const wxString& line);
    void ReadBody(std::string& body, Deadline deadline);
    std::string BuildRequest(const wxString& method, const wxString& path) const;
    void Fail(wxProtocolError why);

    static void Store(Fields& fields, const wxString& name, const wxString& value, bool anyCase);
    static wxString Find(const Fields& fields, const wxString& name);

    wxString host;
    unsigned short port = 0;
    bool haveAddress = false;
    std::chrono::milliseconds timeout = std::chrono::seconds(600);
    std::string postBuffer;
    Fields requestHeaders;
    Fields answerHeaders;
    Fields cookies;
    int socketFd = -1;
    bool bodyComplete = false;
    wxProtocolError error = wxPROTO_NOERR;
};
