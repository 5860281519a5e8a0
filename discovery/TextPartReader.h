#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class NAS;

using KeyHandler = void (*)(NAS& record, std::string_view value);

// A key and what its value does to a record. The key's first sixteen bytes
// are also kept as two words, so that a field's key is compared in two
// steps however long it is.
struct KeyRule
{
    constexpr KeyRule(std::string_view key, KeyHandler apply)
        : key(key), apply(apply), head(PackWord(key, 0)), tail(PackWord(key, 8))
    {
    }

    // Bytes `from` to `from + 7` of `text`, zero where it is shorter, the
    // first in the lowest bits.
    static constexpr uint64_t PackWord(std::string_view text, size_t from)
    {
        uint64_t word = 0;
        for (size_t i = from; i < text.size() && i < from + 8; ++i)
            word |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i - from));
        return word;
    }

    std::string_view key;
    KeyHandler apply;
    uint64_t head;
    uint64_t tail;
};

// Reads the TAB-separated key:value fields of an answer's text part.
class TextPartReader
{
public:
    // Calls `visit(key, value)` for every non-empty field up to the first NUL.
    // A field without ':' is both its key and its value.
    template <typename Visitor>
    static void ForEachField(const uint8_t* text, size_t size, Visitor visit);

    // Applies every field whose key a rule names, in the order the fields
    // arrive; unknown keys are ignored. The rules' keys must be distinct.
    template <size_t N>
    static void Apply(const uint8_t* text, size_t size, const KeyRule (&rules)[N], NAS& record)
    {
        Apply(text, size, rules, N, record);
    }
    static void Apply(const uint8_t* text, size_t size, const KeyRule* rules, size_t ruleCount, NAS& record);

private:
    // Whether the field's key, which ends before `end`, is the rule's.
    static bool IsKey(const KeyRule& rule, std::string_view key, uint64_t head, uint64_t tail);
    // Bytes `from` to `from + 7` of the key, as `KeyRule::PackWord` packs them.
    static uint64_t KeyWord(std::string_view key, size_t from, const char* end);

    // The first TAB at or after `from` (with `colonToo`, the first TAB or
    // colon), or `end`. Eight bytes a step: a field is a few bytes long,
    // and a byte-wise search pays a mispredicted branch for nearly every one.
    template <bool colonToo>
    static const char* FindSeparator(const char* from, const char* end)
    {
        for (; end - from >= 8; from += 8) {
            const uint64_t word = LoadWord(from);
            const uint64_t hits = BytesEqualTo(word, '\t') | (colonToo ? BytesEqualTo(word, ':') : 0);
            if (hits)
                return from + __builtin_ctzll(hits) / 8;
        }
        while (from < end && *from != '\t' && !(colonToo && *from == ':'))
            ++from;
        return from;
    }

    // The high bit of every byte of `word` that equals `c`, and no other
    // bit: the low seven bits are added without a carry across bytes.
    static uint64_t BytesEqualTo(uint64_t word, char c)
    {
        constexpr uint64_t EveryByte = 0x0101010101010101u;
        constexpr uint64_t LowBits = 0x7f7f7f7f7f7f7f7fu;
        const uint64_t diff = word ^ (EveryByte * static_cast<uint8_t>(c));
        return ~(((diff & LowBits) + LowBits) | diff | LowBits);
    }

    // Eight bytes in text order, the first in the lowest bits.
    static uint64_t LoadWord(const char* at)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return word;
    }
};

template <typename Visitor>
void TextPartReader::ForEachField(const uint8_t* text, size_t size, Visitor visit)
{
    // An empty text may come without a buffer, which the search must not see.
    if (size == 0)
        return;
    const char* field = reinterpret_cast<const char*>(text);
    const void* nul = std::memchr(field, '\0', size);
    const char* const end = nul ? static_cast<const char*>(nul) : field + size;
    while (field < end) {
        const char* keyEnd = FindSeparator<true>(field, end);
        const std::string_view key(field, static_cast<size_t>(keyEnd - field));
        if (keyEnd == end || *keyEnd == '\t') {
            if (!key.empty())
                visit(key, key);
            field = keyEnd + 1;
            continue;
        }
        const char* value = keyEnd + 1;
        const char* valueEnd = FindSeparator<false>(value, end);
        visit(key, std::string_view(value, static_cast<size_t>(valueEnd - value)));
        field = valueEnd + 1;
    }
}
