/*
 * Reads and writes a configuration text of bracketed groups of key=value lines, with group and key
 * names lower-cased so that every lookup ignores case. Parse reads the text line by line, skips
 * blank and comment lines, and files each entry under the group opened last; entries before any
 * header go to an unnamed group that is then dropped. Escape writes values in the form that
 * Unescape reads back.
 */
#include "uploader/IniGroups.h"

#include "platform/OpenRegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Up to the first unescaped stop character; escapes are kept out.
std::string NameUntil(const std::string& line, size_t& at, const std::string& stops)
{
    std::string name;
    for (; at < line.size() && stops.find(line[at]) == std::string::npos; ++at) {
        if (line[at] == '\\' && at + 1 < line.size())
            ++at;
        name += line[at];
    }
    return name;
}

} // namespace

IniGroups IniGroups::Parse(const std::string& text)
{
    IniGroups parsed;
    Entries* current = &parsed.groups[""];
    // Only a UTF-8 byte order mark at the very start is skipped.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A CR before the line break is dropped, so CR LF files read like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t at = 0;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size() || line[at] == '#' || line[at] == ';')
            continue;
        if (line[at] == '[') {
            ++at;
            const std::string name = NameUntil(line, at, "]");
            // A header with no closing bracket changes nothing, so the entries after it stay in
            // the previous group; text after the bracket is ignored.
            if (at < line.size())
                current = &parsed.groups[Lower(name)];
            continue;
        }
        const std::string key = NameUntil(line, at, "= \t");
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        // A line with no key, or with no '=' after its key, is skipped; a repeated key keeps its
        // last value, and trailing blanks stay in the value.
        if (key.empty() || at == line.size() || line[at] != '=')
            continue;
        ++at;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        (*current)[Lower(key)] = Unescape(line.substr(at));
    }
    parsed.groups.erase("");
    return parsed;
}

// A named pipe or device in the file's place is not read: it could hold
// the reader for good.
IniGroups IniGroups::ParseFile(const std::string& path)
{
    struct stat about {};
    std::string problem;
    const int fd = OpenRegularFile(path, about, problem);
    if (fd < 0)
        return IniGroups();
    std::string text;
    char buffer[8192];
    ssize_t n;
    // Reads to the end and repeats a read cut short by a signal; any other error keeps what was
    // read so far.
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return Parse(text);
}

const IniGroups::Entries* IniGroups::Find(const std::string& group) const
{
    const auto found = groups.find(Lower(group));
    return found == groups.end() ? nullptr : &found->second;
}

std::vector<const IniGroups::Entries*> IniGroups::Numbered(const std::string& prefix) const
{
    std::vector<const Entries*> found;
    // Stops at the first missing number: with Task-0, Task-1 and Task-3 it gives two groups.
    while (const Entries* entries = Find(prefix + std::to_string(found.size())))
        found.push_back(entries);
    return found;
}

std::string IniGroups::Value(const std::string& group, const std::string& key) const
{
    const Entries* entries = Find(group);
    if (!entries)
        return std::string();
    const auto found = entries->find(Lower(key));
    return found == entries->end() ? std::string() : found->second;
}

std::string IniGroups::Unescape(const std::string& raw)
{
    // Only a value opening with a quote drops its unescaped quotes; otherwise quotes are kept as
    // written, and a final lone backslash stays.
    const bool quoted = !raw.empty() && raw[0] == '"';
    std::string value;
    value.reserve(raw.size());
    for (size_t at = quoted ? 1 : 0; at < raw.size(); ++at) {
        char c = raw[at];
        if (c == '\\' && at + 1 < raw.size()) {
            c = raw[++at];
            if (c == 'n')
                c = '\n';
            else if (c == 'r')
                c = '\r';
            else if (c == 't')
                c = '\t';
        } else if (c == '"' && quoted) {
            continue;  // the closing quote, or a stray one the toolkit drops too
        }
        value += c;
    }
    return value;
}

std::string IniGroups::Escape(const std::string& value)
{
    if (value.empty())
        return value;
    // Quotes are added only where Parse would strip a leading blank or Unescape would read a
    // leading quote as quoting, so a value starting with a space is written inside quotes.
    const bool quoted = IsBlank(value[0]) || value[0] == '"';
    std::string out;
    out.reserve(value.size() + 2);
    if (quoted)
        out += '"';
    for (char c : value) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += quoted ? "\\\"" : "\"";
            break;
        default:
            out += c;
        }
    }
    if (quoted)
        out += '"';
    return out;
}
