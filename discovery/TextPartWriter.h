#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// Writes a request's text part: key:value fields with one TAB between them.
// A value that cannot be written (no narrow form) marks the writer failed, and the builder refuses the request.
class TextPartWriter
{
public:
    void Text(const char* key, const wxString& value);
    void Narrow(const char* key, const std::string& value);
    void Flag(const char* key, bool value);
    void Number(const char* key, long long value);
    void Address(const char* key, const wxString& dotted);
    void List(const char* key, const std::vector<wxString>& entries);
    // An empty field: one more TAB where fields meet, or a leading TAB.
    void EmptyField();

    const std::string& Content() const { return content; }
    bool Failed() const { return failed; }

private:
    void Separate();

    std::string content;
    bool started = false;
    bool failed = false;
};
