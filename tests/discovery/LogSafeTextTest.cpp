/*
 * Tests that LogSafeText shows control characters, backslashes and some Unicode format characters
 * as visible escapes, leaves other non-ASCII letters as they are, and cuts texts longer than
 * MaxLogTextLength.
 */
#include "discovery/LogSafeText.h"

#include <gtest/gtest.h>

TEST(LogSafeText, ShowsWhatCouldForgeALineOrDriveTheTerminalAsEscapes)
{
    struct Case
    {
        wxString text;
        wxString safe;
    };
    const Case cases[] = {
        {"http://192.0.2.10", "http://192.0.2.10"},
        {"a\nTestConnection() to x successes!!!", "a\\nTestConnection() to x successes!!!"},
        {"x\r\t", "x\\r\\t"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {wxString("nul") + wxUniChar(0) + "after", "nul\\x00after"},
        {"del\x7f", "del\\x7f"},
        {"back\\x1b", "back\\\\x1b"},
        {wxString::FromUTF8("csi\xc2\x9b" "2J"), "csi\\x9b2J"},
        {wxString::FromUTF8("rtl\xe2\x80\xaeoverride"), "rtl\\u202eoverride"},
        {wxString::FromUTF8("line\xe2\x80\xa8sep"), "line\\u2028sep"},
        {wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e"), wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e")},
    };
    // Streaming the expected text as the failure message shows which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(LogSafeText(c.text), c.safe) << c.safe;
}

TEST(LogSafeText, CutsALongTextAtTheCap)
{
    const wxString exact(MaxLogTextLength, 'a');
    EXPECT_EQ(LogSafeText(exact), exact);
    // Cutting keeps MaxLogTextLength characters and appends three dots. Each kept newline becomes
    // a two-character escape, so the next check expects 2 × cap + 3.
    EXPECT_EQ(LogSafeText(exact + "b"), exact + "...");
    // The cap counts characters of the text, not of its escapes.
    EXPECT_EQ(LogSafeText(wxString(MaxLogTextLength + 5, '\n')).length(), 2 * MaxLogTextLength + 3);
}
