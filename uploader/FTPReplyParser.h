#pragma once

#include <cstddef>
#include <string>

// Gathers one server reply from the control connection's bytes. Replies
// come from the network and are not trusted: a line or a reply past its
// limit, or a first line that is not "ddd", "ddd text" or "ddd-text" with a
// first digit 1 to 5, makes the reply malformed.
class FTPReplyParser
{
public:
    static constexpr size_t MaxLineBytes = 4096;
    static constexpr size_t MaxReplyBytes = 65536;

    enum class State
    {
        NeedMore,
        Complete,
        Malformed,
    };

    // Takes bytes up to the end of one reply; `used` tells how many it took,
    // so that what follows stays for the next reply.
    State Feed(const char* data, size_t size, size_t& used);
    // Forgets the finished reply and starts on the next.
    void Reset();

    State Current() const { return state; }
    int Code() const { return code; }
    // Every line of the reply, joined by "\n", line ends removed.
    const std::string& Text() const { return text; }
    // The last line, which carries the answer of a multi-line reply.
    const std::string& LastLine() const { return lastLine; }

private:
    State TakeLine();
    State TakeFirstLine();
    bool EndsMultiLine() const;

    State state = State::NeedMore;
    std::string line;
    std::string lastLine;
    std::string text;
    int code = 0;
    bool multiLine = false;
};
