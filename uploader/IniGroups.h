#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// The groups and entries of a text in the toolkit's configuration format,
// read in one pass: "[group]" lines, "key=value" lines, comments after "#"
// or ";", quoted values and backslash escapes. Group and key names compare
// without regard to letter case, as the toolkit's reader does; a repeated
// entry keeps its last value. Texts stay in their UTF-8 bytes.
class IniGroups {
public:
    using Entries = std::unordered_map<std::string, std::string>;

    static IniGroups Parse(const std::string& text);
    // A file's groups; none when it is missing or unreadable.
    static IniGroups ParseFile(const std::string& path);

    size_t GroupCount() const { return groups.size(); }
    // Null when the group is not there.
    const Entries* Find(const std::string& group) const;
    // The groups "<prefix>0", "<prefix>1", ... up to the first one missing.
    std::vector<const Entries*> Numbered(const std::string& prefix) const;
    // Empty when the group or the entry is not there.
    std::string Value(const std::string& group, const std::string& key) const;

    // The value as written, from a line's text after "=".
    static std::string Unescape(const std::string& raw);
    // A value as the reader reads it back unchanged.
    static std::string Escape(const std::string& value);

private:
    std::unordered_map<std::string, Entries> groups;
};
