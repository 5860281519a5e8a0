/*
 * Checks the HTTP client against a local test server. The tests cover the request line, headers
 * and body, which statuses are accepted, and cookie capture from the answer. They also cover the
 * time and size bounds on the body, the refusal of oversized headers and of line breaks,
 * connection failures, and what gets logged. Get sets the timeout, connects and asks for a path on
 * the fixture's one client, so the cookies and error of the last answer stay readable on client
 * until the next Get. The stream returned is owned by the caller through unique_ptr.
 */
#include "shell/LodestarHTTP.h"

#include "HttpTestServer.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// Reads in 4096-byte chunks until a read returns nothing; LastRead gives the count of the latest
// read, so a short last chunk is appended at its real length.
std::string ReadAll(wxInputStream& stream)
{
    std::string text;
    char chunk[4096];
    while (stream.Read(chunk, sizeof chunk).LastRead() > 0)
        text.append(chunk, stream.LastRead());
    return text;
}

class LodestarHTTPTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.IsRunning()); }

    // Each call connects the same client again, so leftovers from an earlier answer must be
    // cleared by the client itself.
    std::unique_ptr<wxInputStream> Get(const wxString& path, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        client.SetTimeout(timeout);
        client.Connect("127.0.0.1", server.Port());
        return std::unique_ptr<wxInputStream>(client.GetInputStream(path));
    }

    // Milliseconds a call took, to show that waits end at their bound.
    template <typename F>
    static long long TimedMs(F call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // Short, so that waiting it out costs the test little.
    static constexpr std::chrono::milliseconds ShortLimit{150};

    HttpTestServer server;
    LodestarHTTP client;
};

TEST(LodestarHTTPHost, CarriesThePortUnlessItIsTheDefault)
{
    struct Case {
        unsigned short port;
        const char* host;
    } const cases[] = {{8080, "10.0.0.5:8080"}, {80, "10.0.0.5"}, {0, "10.0.0.5"}, {443, "10.0.0.5:443"}};
    for (const Case& c : cases) {
        LodestarHTTP client;
        EXPECT_TRUE(client.Connect("10.0.0.5", c.port));
        EXPECT_EQ(client.GetRequestHeader("host"), c.host) << c.port;
    }
}

TEST_F(LodestarHTTPTest, CapturesCookiesOfAnyHeaderCaseAndLooksThemUpIgnoringCase)
{
    auto stream = Get("/cookies");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_NOERR);
    EXPECT_EQ(client.GetCookie("FIRST"), "again") << "the later cookie of one name wins";
    EXPECT_EQ(client.GetCookie("second"), "two=2") << "the value runs from the first '=' to the first ';'";
    // Names this answer did not set give the empty string.
    EXPECT_EQ(client.GetCookie("Third"), "");
    EXPECT_EQ(client.GetCookie("authtok"), "");
    EXPECT_EQ(ReadAll(*stream), "cookies");
}

TEST_F(LodestarHTTPTest, ANewRequestForgetsTheCookiesOfThePreviousAnswer)
{
    // The second answer sets only its own cookies; the "first" cookie of the earlier answer must
    // be gone.
    ASSERT_NE(Get("/cookies"), nullptr);
    ASSERT_NE(Get("/nolength"), nullptr);
    EXPECT_EQ(client.GetCookie("first"), "");
    EXPECT_EQ(client.GetCookie("AUTHTOK"), "abc");
}

TEST_F(LodestarHTTPTest, AcceptsOnlyStatusesOneToThreeHundred)
{
    struct Case {
        const char* path;
        bool accepted;
    } const cases[] = {{"/status/200", true}, {"/status/204", true}, {"/status/302", true},
                       {"/status/404", false}, {"/status/500", false}, {"/status/abc", false}};
    // 200, 204 and 302 are accepted, while 404, 500 and a status that is not a number give a null
    // stream with an error set.
    for (const Case& c : cases) {
        auto stream = Get(c.path);
        EXPECT_EQ(stream != nullptr, c.accepted) << c.path;
        EXPECT_EQ(client.GetError() == wxPROTO_NOERR, c.accepted) << c.path;
        if (!c.accepted) {
            EXPECT_EQ(client.GetCookie("authtok"), "") << "a refused answer yields no cookie: " << c.path;
        }
    }
}

TEST_F(LodestarHTTPTest, PostsTheBufferWithItsLengthAndTheHeadersSet)
{
    client.SetHeader("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
    // "a=1&b=é" is 7 characters, but é takes two bytes in UTF-8, so Content-Length must be 8: the
    // length counts bytes.
    client.SetPostBuffer(wxString::FromUTF8("a=1&b=\xc3\xa9"));
    ASSERT_NE(Get("/status/200"), nullptr);
    LodestarHTTP plain;
    plain.Connect("127.0.0.1", server.Port());
    // The caller owns the stream GetInputStream returns, so it is deleted here at once.
    delete plain.GetInputStream("/status/201");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The server records each request as JSON text, so the checks search for the JSON form of each
    // header and field.
    const std::string host = "[\"Host\", \"127.0.0.1:" + std::to_string(server.Port()) + "\"]";
    EXPECT_NE(requests[0].find("\"method\": \"POST\""), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find(host), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("[\"Content-Type\", \"application/x-www-form-urlencoded; charset=UTF-8\"]"),
              std::string::npos);
    EXPECT_NE(requests[0].find("[\"Content-Length\", \"8\"]"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\"body\": \"a=1&b=\\u00e9\""), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\"version\": \"HTTP/1.0\""), std::string::npos);
    EXPECT_EQ(requests[0].find("Cookie\""), std::string::npos);
    EXPECT_NE(requests[1].find("\"method\": \"GET\""), std::string::npos) << requests[1];
}

TEST_F(LodestarHTTPTest, ReadsABodyWithoutLengthToTheEnd)
{
    auto stream = Get("/nolength");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream), "until the end");
    EXPECT_TRUE(client.IsBodyComplete());
}

TEST_F(LodestarHTTPTest, TakesAnAnswerWithoutStatusLineAsBody)
{
    auto stream = Get("/nostatus");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream), "just some text without a status line");
}

TEST_F(LodestarHTTPTest, GivesUpOnASilentServerAtTheTimeout)
{
    std::unique_ptr<wxInputStream> stream;
    // The wait must end no sooner than the limit and well before 2 seconds, with a null stream and
    // a network error.
    const long long ms = TimedMs([&] { stream = Get("/silent", ShortLimit); });
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_NETERR);
    EXPECT_GE(ms, ShortLimit.count());
    EXPECT_LT(ms, 2000);
}

TEST_F(LodestarHTTPTest, BoundsTheBodyInTimeAndKeepsTheHeaders)
{
    // After the body times out, the stream is still returned with the headers read and the cookie
    // kept; IsBodyComplete tells the caller the body was cut off.
    for (const char* path : {"/stalled-body", "/drip"}) {
        std::unique_ptr<wxInputStream> stream;
        const long long ms = TimedMs([&] { stream = Get(path, ShortLimit); });
        ASSERT_NE(stream, nullptr) << path;
        EXPECT_GE(ms, ShortLimit.count()) << path;
        EXPECT_LT(ms, 2000) << path;
        EXPECT_FALSE(client.IsBodyComplete()) << path;
        EXPECT_FALSE(client.GetCookie("authtok").empty()) << path;
    }
}

TEST_F(LodestarHTTPTest, BoundsTheBodyInSize)
{
    auto stream = Get("/endless");
    ASSERT_NE(stream, nullptr);
    // Reading stops at exactly MaxBodyBytes, the body is marked incomplete, and the cookie from
    // the headers is still there.
    EXPECT_EQ(ReadAll(*stream).size(), LodestarHTTP::MaxBodyBytes);
    EXPECT_FALSE(client.IsBodyComplete());
    EXPECT_EQ(client.GetCookie("authtok"), "big");
}

TEST_F(LodestarHTTPTest, RefusesOversizedHeaders)
{
    EXPECT_EQ(Get("/hugeheaders"), nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_PROTERR);
}

TEST(LodestarHTTPConnect, FailsAtOnceOnAClosedPortOrANameToResolve)
{
    LodestarHTTP client;
    // Nothing listens on ClosedPort, so the request fails at once with a connection error.
    client.Connect("127.0.0.1", HttpTestServer::ClosedPort());
    EXPECT_EQ(client.GetInputStream("/"), nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_CONNERR);

    // A host name rather than a numeric address also fails with a connection error.
    client.Connect("localhost", 80);
    EXPECT_EQ(client.GetInputStream("/"), nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_CONNERR);

    // A client never connected gives null without sending anything.
    LodestarHTTP unconnected;
    EXPECT_EQ(unconnected.GetInputStream("/"), nullptr);
}

TEST_F(LodestarHTTPTest, RefusesLineBreaksInThePathOrAHeader)
{
    // CR LF in the path would end the request line early and add a header, so the request is
    // refused with an invalid-value error.
    EXPECT_EQ(Get("/status/200 HTTP/1.0\r\nX-Injected: 1\r\n"), nullptr);
    EXPECT_EQ(client.GetError(), wxPROTO_INVVAL);
    client.SetHeader("Content-Type", "text/plain\nX-Injected: 1");
    EXPECT_EQ(Get("/status/200"), nullptr);
    // Neither refused request reached the server, so the check happens before anything is sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LodestarHTTPTest, LogsTheRequestLineWithoutQueryOrBody)
{
    LogCapture log;
    client.SetPostBuffer("username=admin&password=hunter2");
    // Both the query and the post body hold secrets; the log keeps the method, path and version,
    // with a marker in place of the query.
    ASSERT_NE(Get("/status/200?authtok=tok3n"), nullptr);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_TRUE(log.AnyContains("POST /status/200?(query not logged) HTTP/1.0"));
    EXPECT_FALSE(log.AnyContains("hunter2"));
    EXPECT_FALSE(log.AnyContains("tok3n"));
}

} // namespace
