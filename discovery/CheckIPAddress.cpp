/*
 * Checks typed IPv4 text by cutting it at each dot with strchr and testing every piece in turn. An
 * empty piece, left by a leading, trailing or doubled dot, fails at once. More than four pieces
 * stop the walk early, and fewer than four fail at the end.
 */
#include "discovery/CheckIPAddress.h"

#include <cstring>

namespace {

constexpr int Valid = 0;
constexpr int Invalid = 1;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One number between dots: 1 to 3 digits, at most 255, no leading zero.
bool IsDottedNumber(const char* piece, size_t length)
{
    // Three digits at most keep the value below 1000, so the sum cannot overflow; "256" passes
    // this test but fails the final check.
    if (length == 0 || length > 3)
        return false;
    if (length > 1 && piece[0] == '0')
        return false;
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(piece[i]))
            return false;
        value = value * 10 + (piece[i] - '0');
    }
    return value <= 255;
}

} // namespace

int CheckIPAddress(const char* text)
{
    if (text == nullptr)
        return Invalid;
    int pieces = 0;
    const char* piece = text;
    for (;;) {
        const char* dot = std::strchr(piece, '.');
        const size_t length = dot ? static_cast<size_t>(dot - piece) : std::strlen(piece);
        // The count only grows for a piece that passed, so "1.2.3.4.5" fails on its fifth piece.
        if (!IsDottedNumber(piece, length) || ++pieces > 4)
            return Invalid;
        if (dot == nullptr)
            break;
        piece = dot + 1;
    }
    return pieces == 4 ? Valid : Invalid;
}
