#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class PasswordCipher;

// Writes a request's text part: key:value fields with one TAB between them.
// A value that cannot be written (no narrow form, or a TAB, NUL, CR or LF in
// it) marks the writer failed, and the builder refuses the request. A value
// the device itself reported goes back as it came: of those only a TAB or
// NUL is refused.
class TextPartWriter
{
public:
    // Where a value comes from: typed by the user or made by the program, or
    // sent back unchanged from the device's own answer.
    enum class Origin
    {
        Typed,
        Reported,
    };

    void Text(const char* key, const wxString& value, Origin origin = Origin::Typed);
    void Narrow(const char* key, const std::string& value);
    // A password sent encrypted with the device's key. The device decrypts
    // it and keeps it as text, so its plain text obeys the rule of its origin.
    void Secret(const char* key, const wxString& password, const PasswordCipher& cipher,
                Origin origin = Origin::Typed);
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
    void Field(const char* key, const std::string& value, Origin origin);

    std::string content;
    bool started = false;
    bool failed = false;
};
