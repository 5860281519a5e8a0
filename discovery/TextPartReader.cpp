#include "discovery/TextPartReader.h"

// Devices send their fields in the order of the tables, so the search for a
// key starts after the rule that matched last: one comparison a field in the
// usual case, and no more than a full turn otherwise. The keys of a table are
// distinct, so where the search starts does not change which rule applies.
void TextPartReader::Apply(const uint8_t* text, size_t size, const KeyRule* rules, size_t ruleCount, NAS& record)
{
    size_t next = 0;
    ForEachField(text, size, [&](std::string_view key, std::string_view value) {
        for (size_t tried = 0; tried < ruleCount; ++tried) {
            const size_t i = (next + tried) % ruleCount;
            if (rules[i].key == key) {
                rules[i].apply(record, value);
                next = i + 1;
                return;
            }
        }
    });
}
