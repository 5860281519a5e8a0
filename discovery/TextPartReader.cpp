#include "discovery/TextPartReader.h"

void TextPartReader::Apply(const uint8_t* text, size_t size, const KeyRule* rules, size_t ruleCount, NAS& record)
{
    ForEachField(text, size, [&](std::string_view key, std::string_view value) {
        for (size_t i = 0; i < ruleCount; ++i) {
            if (rules[i].key == key) {
                rules[i].apply(record, value);
                return;
            }
        }
    });
}
