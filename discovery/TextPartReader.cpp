#include "discovery/TextPartReader.h"

#include <cstring>

// A key is read as a word where eight bytes of the text follow its start
// (its own bytes and what comes after, masked off), else byte by byte.
uint64_t TextPartReader::KeyWord(std::string_view key, size_t from, const char* end)
{
    if (from >= key.size())
        return 0;
    const char* at = key.data() + from;
    const size_t count = key.size() - from;
    if (end - at < 8)
        return KeyRule::PackWord(key, from);
    const uint64_t word = LoadWord(at);
    return count >= 8 ? word : word & ((uint64_t(1) << (8 * count)) - 1);
}

bool TextPartReader::IsKey(const KeyRule& rule, std::string_view key, uint64_t head, uint64_t tail)
{
    return rule.key.size() == key.size() && rule.head == head && rule.tail == tail
           && (key.size() <= 16 || rule.key == key);
}

// Devices send their fields in the order of the tables, so the search for a
// key starts after the rule that matched last: one comparison a field in the
// usual case, and no more than a full turn otherwise. The keys of a table are
// distinct, so where the search starts does not change which rule applies.
void TextPartReader::Apply(const uint8_t* text, size_t size, const KeyRule* rules, size_t ruleCount, NAS& record)
{
    const char* const end = reinterpret_cast<const char*>(text) + size;
    size_t next = 0;
    ForEachField(text, size, [&](std::string_view key, std::string_view value) {
        const uint64_t head = KeyWord(key, 0, end);
        const uint64_t tail = KeyWord(key, 8, end);
        for (size_t tried = 0; tried < ruleCount; ++tried) {
            const size_t i = next + tried < ruleCount ? next + tried : next + tried - ruleCount;
            if (IsKey(rules[i], key, head, tail)) {
                rules[i].apply(record, value);
                next = i + 1;
                return;
            }
        }
    });
}
