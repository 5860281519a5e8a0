/*
 * Builds one FTP reply from control-connection bytes, one line at a time. Feed collects characters
 * up to each newline and hands the finished line to TakeLine. TakeLine joins it into text, and
 * either reads the code from the first line or checks whether the line ends a multi-line reply.
 * Once the state leaves NeedMore, Feed takes no more bytes until Reset.
 */
#include "uploader/FTPReplyParser.h"

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FTPReplyParser::State FTPReplyParser::Feed(const char* data, size_t size, size_t& used)
{
    used = 0;
    // The loop stops as soon as the reply is complete or malformed, so later bytes stay unused.
    // Feeding "220 hi\r\n331" gives used 8 and leaves "331" for the next reply.
    while (state == State::NeedMore && used < size)
    {
        const char c = data[used++];
        if (c != '\n')
        {
            line += c;
            if (line.size() > MaxLineBytes)
                state = State::Malformed;
            continue;
        }
        // Only a carriage return right before the newline is dropped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        state = TakeLine();
        line.clear();
    }
    return state;
}

void FTPReplyParser::Reset()
{
    state = State::NeedMore;
    line.clear();
    lastLine.clear();
    text.clear();
    code = 0;
    multiLine = false;
}

FTPReplyParser::State FTPReplyParser::TakeLine()
{
    // The limit also counts the "\n" that joins this line to the text.
    if (text.size() + line.size() + 1 > MaxReplyBytes)
        return State::Malformed;
    if (!text.empty() || multiLine)
        text += '\n';
    text += line;
    lastLine = line;
    if (!multiLine && code == 0)
        return TakeFirstLine();
    return EndsMultiLine() ? State::Complete : State::NeedMore;
}

FTPReplyParser::State FTPReplyParser::TakeFirstLine()
{
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) || line[0] < '1' ||
        line[0] > '5')
        return State::Malformed;
    // For "150-Opening" this gives code 150 and, through the '-', starts a multi-line reply.
    code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (line.size() == 3 || line[3] == ' ')
        return State::Complete;
    if (line[3] != '-')
        return State::Malformed;
    multiLine = true;
    return State::NeedMore;
}

// A multi-line reply ends with a line of the same code followed by a space
// (or nothing); lines in between may hold anything, digits included.
bool FTPReplyParser::EndsMultiLine() const
{
    // The end line must start with the first line's three digits, which text begins with.
    if (line.size() < 3 || line.compare(0, 3, text, 0, 3) != 0)
        return false;
    return line.size() == 3 || line[3] == ' ';
}
