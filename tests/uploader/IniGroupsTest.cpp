/*
 * Checks IniGroups, the project's own reader of INI text, against the toolkit's wxFileConfig on
 * the same input. ToolkitValue and OurValue both return "<missing>" when the key is absent, so
 * absence is compared as well. The first test covers quoting, escapes, spacing, CRLF line ends,
 * letter case, comments, a byte-order mark and malformed group headers. The second writes values
 * through IniGroups::Escape and expects both readers to return the original text.
 */
#include "uploader/IniGroups.h"

#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

namespace {

// What the toolkit's own reader makes of the same text.
wxString ToolkitValue(const std::string& text, const wxString& key)
{
    // Silences the toolkit's log messages on malformed input.
    wxLogNull quiet;
    wxStringInputStream in(wxString::FromUTF8(text));
    wxFileConfig config(in);
    return config.Read(key, wxString("<missing>"));
}

wxString OurValue(const std::string& text, const std::string& group, const std::string& key)
{
    const IniGroups groups = IniGroups::Parse(text);
    // Callers pass the key in lower case ("filename", "key") while the text uses mixed case.
    if (!groups.Find(group) || !groups.Find(group)->count(key))
        return "<missing>";
    return wxString::FromUTF8(groups.Value(group, key));
}

TEST(IniGroupsTest, ReadsAsTheToolkitsReaderDoes)
{
    const std::string lines[] = {
        "[Task-0]\nFileName=/home/a b.txt\n",
        "[Task-0]\nFileName=  spaced before\n",
        "[Task-0]\nFileName=spaced after  \n",
        "[Task-0]\nFileName=\" quoted \"\n",
        "[Task-0]\nFileName=\"quoted\" and more\n",
        "[Task-0]\nFileName=a\\\\b\\nc\\td\\\"e\n",
        "[Task-0]\nFileName=a=b;c#d\n",
        "[Task-0]\nFileName=first\nFileName=second\n",
        "[Task-0]\r\nFileName=windows\r\n",
        "[TASK-0]\nfilename=any case\n",
        "  [Task-0]  \n  FileName  =  indented\n",
        "# comment\n; comment\n[Task-0]\n#FileName=commented\nFileName=kept\n",
        "[Task-0]\nFileName\n",
        "[Task-0]\nFileName=\n",
        "[Task-0]\nFileName=ä ö ü\n",
        "\xEF\xBB\xBF[Task-0]\nFileName=after a byte-order mark\n",
        "[Task-0\nFileName=broken group\n",
        "FileName=no group\n[Task-0]\n",
        "[ Task-0 ]\nFileName=spaced group name\n",
        "[Task-0] ; trailing comment\nFileName=after a commented header\n",
        "[Task-0]\nFile\\ Name=escaped key\nFileName=plain key\n",
        "[Task-0]\nFileName = spaced = equals\n",
    };
    for (const std::string& text : lines)
        EXPECT_EQ(OurValue(text, "Task-0", "filename"), ToolkitValue(text, "/Task-0/FileName")) << text;
}

TEST(IniGroupsTest, EscapedValuesReadBackUnchanged)
{
    // The values cover leading and trailing spaces, quotes, a lone backslash, CR, LF and tab, the
    // INI special characters and an empty value.
    const std::string values[] = {"plain", " lead", "trail ", "\"q\"", "a\"b", "\\", "a\r\nb\tc", "=#;[]", ""};
    for (const std::string& value : values) {
        const std::string text = "[G]\nKey=" + IniGroups::Escape(value) + "\n";
        EXPECT_EQ(IniGroups::Parse(text).Value("g", "key"), value) << text;
        EXPECT_EQ(ToolkitValue(text, "/G/Key"), wxString::FromUTF8(value)) << text;
    }
}

} // namespace
