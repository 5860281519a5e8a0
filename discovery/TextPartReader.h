#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class NAS;

using KeyHandler = void (*)(NAS& record, std::string_view value);

struct KeyRule
{
    std::string_view key;
    KeyHandler apply;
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
};

template <typename Visitor>
void TextPartReader::ForEachField(const uint8_t* text, size_t size, Visitor visit)
{
    std::string_view rest(reinterpret_cast<const char*>(text), size);
    rest = rest.substr(0, rest.find('\0'));
    while (!rest.empty()) {
        const size_t tab = rest.find('\t');
        const std::string_view field = rest.substr(0, tab);
        rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
        if (field.empty())
            continue;
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos)
            visit(field, field);
        else
            visit(field.substr(0, colon), field.substr(colon + 1));
    }
}
