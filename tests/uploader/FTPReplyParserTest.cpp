/*
 * Tests the incremental FTP reply reader FTPReplyParser and three static readers on MyFTP: the
 * passive-mode port, the SIZE answer and the folder in a PWD answer. Each reply case goes through
 * FeedInPieces whole, byte by byte and in pieces of seven, so the parser must reach the same state
 * however the bytes are split. Feed reports in its last argument how many bytes it took, which is
 * how the bytes of a following reply stay unread for the next call. After Complete, Code, LastLine
 * and Text give what was read, and Reset readies the same parser for the next reply.
 */
#include "uploader/FTPReplyParser.h"
#include "uploader/MyFTP.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One expected outcome; code and lastLine are checked only when the state is not Malformed, and
// leftOver only when it is Complete.
struct ReplyCase {
    const char* what;
    std::string bytes;
    FTPReplyParser::State state;
    int code;
    std::string lastLine;
    // For "150 Go\r\n226 Done\r\n" the first reply takes 8 bytes, so the 10 bytes of "226
    // Done\r\n" must be left.
    size_t leftOver; // bytes of the next reply that must stay unread
};

// Feeds at most piece bytes per call, moving on by what Feed says it took, until the state leaves
// NeedMore or the bytes run out; used ends as the total taken.
FTPReplyParser::State FeedInPieces(FTPReplyParser& parser, const std::string& bytes, size_t piece, size_t& used)
{
    used = 0;
    FTPReplyParser::State state = FTPReplyParser::State::NeedMore;
    while (used < bytes.size() && state == FTPReplyParser::State::NeedMore) {
        size_t took = 0;
        // The min keeps the last call inside the string: an 11-byte reply in pieces of 7 is fed as
        // 7 bytes, then 4.
        state = parser.Feed(bytes.data() + used, std::min(piece, bytes.size() - used), took);
        used += took;
    }
    return state;
}

TEST(FTPReplyParserTest, ReadsReplyShapesAndRefusesMalformedOnes)
{
    using S = FTPReplyParser::State;
    // Sent after "220 " with no line end, so only the line limit can end the wait.
    const std::string longLine(FTPReplyParser::MaxLineBytes + 1, 'x');
    std::string manyLines = "211-Features\r\n";
    // Grown past twice the whole-reply limit from lines each well inside the line limit, so only
    // the reply limit can refuse it.
    while (manyLines.size() <= 2 * FTPReplyParser::MaxReplyBytes)
        manyLines += " MDTM\r\n";
    manyLines += "211 End\r\n";
    // A multi-line reply ends only at a line opening with its own code and a space, so " 230
    // indented", "230x" and "213 b" do not end theirs; a first digit outside 1 to 5 is refused.
    const ReplyCase cases[] = {
        {"single line", "220 Ready\r\n", S::Complete, 220, "220 Ready", 0},
        {"bare LF", "226 Done\n", S::Complete, 226, "226 Done", 0},
        {"code alone", "200\r\n", S::Complete, 200, "200", 0},
        {"next reply stays", "150 Go\r\n226 Done\r\n", S::Complete, 150, "150 Go", 10},
        {"multi-line", "230-Welcome\r\n 230 indented\r\n230x\r\n230 Logged in\r\n", S::Complete, 230,
         "230 Logged in", 0},
        {"multi-line, other code inside", "211-a\r\n213 b\r\n211 end\r\n", S::Complete, 211, "211 end", 0},
        {"unfinished multi-line", "211-a\r\n211-b\r\n", S::NeedMore, 211, "211-b", 0},
        {"unfinished line", "220 Rea", S::NeedMore, 0, "", 0},
        {"too short", "22\r\n", S::Malformed, 0, "", 0},
        {"not digits", "abc hello\r\n", S::Malformed, 0, "", 0},
        {"first digit 0", "099 what\r\n", S::Malformed, 0, "", 0},
        {"first digit 6", "631 what\r\n", S::Malformed, 0, "", 0},
        {"no separator", "220Ready\r\n", S::Malformed, 0, "", 0},
        {"line past its limit", "220 " + longLine, S::Malformed, 0, "", 0},
        {"reply past its limit", manyLines, S::Malformed, 211, " MDTM", 0},
    };
    for (const ReplyCase& c : cases) {
        for (size_t piece : {size_t(1), size_t(7), c.bytes.size()}) {
            FTPReplyParser parser;
            size_t used = 0;
            const S state = FeedInPieces(parser, c.bytes, piece, used);
            EXPECT_EQ(c.state, state) << c.what << " in pieces of " << piece;
            // For a refused reply the code and last line are not checked, so the values given for
            // Malformed cases are not tested.
            if (c.state == S::Malformed)
                continue;
            EXPECT_EQ(c.code, parser.Code()) << c.what;
            EXPECT_EQ(c.lastLine, parser.LastLine()) << c.what;
            // Only a complete reply leaves bytes unread; while NeedMore everything fed is taken.
            if (state == S::Complete) {
                EXPECT_EQ(c.leftOver, c.bytes.size() - used) << c.what;
            }
        }
    }
}

TEST(FTPReplyParserTest, ResetStartsOnTheNextReply)
{
    FTPReplyParser parser;
    const std::string both = "150 Go\r\n226 Done\r\n";
    size_t used = 0;
    // This Feed stops after "150 Go\r\n", leaving used at 8.
    ASSERT_EQ(FTPReplyParser::State::Complete, parser.Feed(both.data(), both.size(), used));
    parser.Reset();
    size_t more = 0;
    ASSERT_EQ(FTPReplyParser::State::Complete, parser.Feed(both.data() + used, both.size() - used, more));
    EXPECT_EQ(226, parser.Code());
    EXPECT_EQ("226 Done", parser.Text());
}

// The port is the fifth number times 256 plus the sixth, e.g. 195 * 256 + 80 = 49920; 0 is
// expected for any answer without exactly six comma-separated numbers of 0 to 255 in parentheses,
// with no spaces, signs or empty fields.
TEST(MyFTPParseTest, PassivePortOnlyFromAWellFormedAnswer)
{
    const struct {
        const char* reply;
        uint16_t port;
    } cases[] = {
        {"227 Entering Passive Mode (192,0,2,10,195,80).", 195 * 256 + 80},
        {"227 =(10,0,0,1,0,21)", 21},
        {"227 Entering Passive Mode (192,0,2,10,255,255)", 65535},
        {"227 Entering Passive Mode 192,0,2,10,195,80", 0},
        {"227 Entering Passive Mode (192,0,2,10,195,80", 0},
        {"227 (192,0,2,10,195)", 0},
        {"227 (192,0,2,10,195,80,1)", 0},
        {"227 (192,0,2,10,256,80)", 0},
        {"227 (192,0,2,10,1000,80)", 0},
        {"227 (192,0,2,10,-1,80)", 0},
        {"227 (192,0,2,10,,80)", 0},
        {"227 (192, 0,2,10,1,80)", 0},
        {"227 (99999999999999999999,0,2,10,1,80)", 0},
        {"227 ()", 0},
        {"227 (", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.port, MyFTP::ParsePassivePort(c.reply)) << c.reply;
}

// -1 is expected for a refused answer; the number must follow "213 ", may be padded by spaces or
// followed by a space and words, and must fit int64, so 9223372036854775808 fails while 5368709120
// is kept whole.
TEST(MyFTPParseTest, SizeIsSixtyFourBitAndStrict)
{
    const struct {
        const char* line;
        int64_t size;
    } cases[] = {
        {"213 0", 0},
        {"213 4096", 4096},
        {"213 2147483648", 2147483648LL},
        {"213 5368709120", 5368709120LL},
        {"213 9223372036854775807", INT64_MAX},
        {"213 9223372036854775808", -1},
        {"213 99999999999999999999999", -1},
        {"213  12 ", 12},
        {"213 12abc", -1},
        {"213 1234 bytes", 1234},
        {"213 1234bytes", -1},
        {"213 -5", -1},
        {"213 ", -1},
        {"213", -1},
        {"2134096", -1},
        {"213 0x10", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, MyFTP::ParseSizeReply(c.line)) << c.line;
}

// The worker goes back to the folder a PWD reply names: only an absolute
// path read with certainty may serve, since anything else would send the
// next file to a folder nobody named.
TEST(MyFTPParseTest, CurrentFolderOnlyFromAPathReadWithCertainty)
{
    using namespace std::string_literals;
    // A doubled quote inside the quoted path reads as one quote, so "/a b/""c""" gives /a b/"c";
    // the closing quote must be followed by a space or the end, the path must start with '/', and
    // the code must be exactly 257.
    const struct {
        std::string line;
        std::optional<std::string> folder;
    } cases[] = {
        {R"(257 "/" is the current directory.)", "/"},
        {R"(257 "/home/ferry" is the current directory.)", "/home/ferry"},
        {R"(257-"/home/ferry" is the current directory.)", "/home/ferry"},
        {R"(257 "/home/ferry")", "/home/ferry"},
        {R"(257 "/home/fe""rry" is current.)", R"(/home/fe"rry)"},
        {R"(257 "/a b/""c""" x)", R"(/a b/"c")"},
        {R"(257 "/""" x)", R"(/")"},
        {R"(257 Current: "/srv/ftp" and more)", "/srv/ftp"},
        {R"(257 "/home/ferry"x is current.)", std::nullopt},
        // Quotes not doubled, as some servers send them: no reading is sure.
        {R"(257 "/home/"ferry" is your current location)", std::nullopt},
        {R"(257 "/home/"ferry")", std::nullopt},
        {R"(257 "/a" b" is current.)", std::nullopt},
        {R"(257 Current: "/srv/ftp" "and more")", std::nullopt},
        {R"(257 "/srv/ftp" is "current")", std::nullopt},
        {R"(257 "home/ferry" is current.)", std::nullopt},
        {R"(257 "" is current.)", std::nullopt},
        {R"(257 "/home/ferry is current.)", std::nullopt},
        {R"(257 "/home/ferry"")", std::nullopt},
        {"257 /home/ferry", std::nullopt},
        {R"(250 "/home/ferry")", std::nullopt},
        {R"(2570 "/home/ferry")", std::nullopt},
        {R"(25 "/")", std::nullopt},
        {"257", std::nullopt},
        {"", std::nullopt},
        {"257 \"/a\0b\""s, std::nullopt},
        {"257 \"/a\rb\"", std::nullopt},
        {"257 \"/a\nb\"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.folder, MyFTP::ParseCurrentFolderReply(c.line)) << c.line;
}

} // namespace
