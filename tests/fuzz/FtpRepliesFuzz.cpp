// Feeds arbitrary control-connection bytes to the FTP reply reader, as a
// hostile server could, in pieces of varying size: every reply it calls
// complete must carry a code of 100 to 599 and stay within its limits, and
// the answers read out of replies (passive port, file size, folder) must
// not touch memory they were not given.
#include "uploader/FTPReplyParser.h"
#include "uploader/MyFTP.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadAnswers(const FTPReplyParser& parser)
{
    Check(parser.Code() >= 100 && parser.Code() <= 599);
    Check(parser.Text().size() <= FTPReplyParser::MaxReplyBytes);
    Check(parser.LastLine().size() <= FTPReplyParser::MaxLineBytes);
    MyFTP::ParsePassivePort(parser.Text());
    MyFTP::ParseSizeReply(parser.LastLine());
    MyFTP::ParseCurrentFolderReply(parser.Text().substr(0, parser.Text().find('\n')));
}

} // namespace

// The first byte sets the size of the pieces the bytes arrive in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = data[0] % 64 + 1;
    // An exact-size copy lets the sanitizer see any read past the bytes.
    const std::vector<char> bytes(data + 1, data + size);
    FTPReplyParser parser;
    size_t at = 0;
    while (at < bytes.size())
    {
        const size_t length = std::min(piece, bytes.size() - at);
        const std::vector<char> chunk(bytes.begin() + static_cast<long>(at),
                                      bytes.begin() + static_cast<long>(at + length));
        size_t used = 0;
        const FTPReplyParser::State state = parser.Feed(chunk.data(), chunk.size(), used);
        Check(used <= chunk.size());
        Check(used > 0 || state != FTPReplyParser::State::NeedMore);
        at += used;
        if (state == FTPReplyParser::State::Malformed)
            break;
        if (state == FTPReplyParser::State::Complete)
        {
            ReadAnswers(parser);
            parser.Reset();
        }
    }
    return 0;
}
