// Listings come from the server and vary by server: a name must never be
// found free while a listing line is about it.
#include "uploader/FerryFolderNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FerryFolderNamesTest, NameListGivesEveryNameWithoutFolderOrLineEnd)
{
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"CRLF lines", "a.bin\r\nb c.bin\r\n", {"a.bin", "b c.bin"}},
        {"LF lines, no last line end", "a.bin\nb.bin", {"a.bin", "b.bin"}},
        {"paths keep only the name", "public/x/a.bin\r\n./b.bin\r\n", {"a.bin", "b.bin"}},
        {"empty lines skipped", "\r\n\r\na.bin\r\n", {"a.bin"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.names, FerryFolderNames::NamesOfNameList(c.bytes)) << c.what;
}

TEST(FerryFolderNamesTest, LongListingLineAboutTheNameCountsAsTaken)
{
    const std::string unix = "-rw-r--r--   1 ftp ftp  300000 Dec 13 02:58 a b.bin\r\n"
                             "drwxr-xr-x   2 ftp ftp    4096 Dec 13 02:58 folder\r\n"
                             "lrwxrwxrwx   1 ftp ftp       5 Dec 13 02:58 link.bin -> a.bin\r\n";
    const std::string dos = "12-13-26  02:58AM               300000 dos.bin\r\n";
    const struct {
        std::string bytes;
        std::string name;
        bool held;
    } cases[] = {
        {unix, "a b.bin", true},
        {unix, "b.bin", true}, // "a b.bin" ends with it: doubtful, so taken
        {unix, "folder", true},
        {unix, "link.bin", true},
        {unix, "c.bin", false},
        {unix, "a", false},
        {dos, "dos.bin", true},
        {dos, "other.bin", false},
        {"", "a.bin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.held, FerryFolderNames::LongListMayHold(c.bytes, c.name)) << c.name;
}

// Some small servers answer NLST with LIST's lines: read as names, no line
// would ever match, and every name would look free.
TEST(FerryFolderNamesTest, NameListInLongFormIsToldApartFromNames)
{
    const struct {
        const char* what;
        std::string bytes;
        bool longForm;
    } cases[] = {
        {"unix lines", "-rw-r--r-- 1 ftp ftp 23 Jan 01 00:00 x.jpg\r\n", true},
        {"after a total line", "total 8\r\ndrwxr-xr-x 2 ftp ftp 4096 Jan 01 00:00 sub\r\n", true},
        {"with a mark of further rights", "-rw-r--r--+ 1 ftp ftp 23 Jan 01 00:00 x.jpg\n", true},
        {"DOS lines", "12-13-26  02:58AM               300000 x.jpg\r\n", true},
        {"DOS lines, four-digit year", "12-13-2026  02:58PM       <DIR>          sub\r\n", true},
        {"plain names", "x.jpg\r\nIMG 0001.JPG\r\n", false},
        {"a name like a mode", "-rw-r--r--.txt\r\n", false},
        {"a name like a date", "12-13-26 party.jpg\r\n", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.longForm, FerryFolderNames::IsLongForm(c.bytes)) << c.what;
}

// A listing the server cut is no proof that a name after the cut is free.
TEST(FerryFolderNamesTest, ListingReplyThatSaysItWasCutIsToldApart)
{
    const struct {
        std::string reply;
        bool cut;
    } cases[] = {
        {"226-Output truncated to 50 matches\n226 50 matches total", true},
        {"226-Options: -a -l\n226-OUTPUT TRUNCATED\n226 2000 matches total", true},
        {"226 Listing limited to 1000 entries.", true},
        {"226 Transfer complete.", false},
        {"226-Options: -l\n226 3 matches total", false},
        {"226 Directory send OK.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cut, FerryFolderNames::SaysCut(c.reply)) << c.reply;
}

} // namespace
