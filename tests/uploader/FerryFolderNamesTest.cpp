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

} // namespace
