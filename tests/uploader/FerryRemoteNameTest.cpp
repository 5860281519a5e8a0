/*
 * Tests FerryRemoteName. CopyName numbers copies of a remote name, NewUploadName makes a hidden
 * temporary name for a file being sent, and IsUploadName recognises such names by their form.
 * Upload names start with a dot and the file's name, end in ".part", carry a 16-character token
 * that differs on each call, stay within 255 UTF-8 bytes and never contain a backslash.
 */
#include "uploader/FerryRemoteName.h"

#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

namespace {

TEST(FerryRemoteNameTest, CopiesAreNumberedBeforeTheExtension)
{
    const struct {
        const char* name;
        int n;
        const char* copy;
    } cases[] = {
        {"IMG_0001.JPG", 1, "IMG_0001.JPG"},
        {"IMG_0001.JPG", 2, "IMG_0001 (2).JPG"},
        {"IMG_0001.JPG", 13, "IMG_0001 (13).JPG"},
        {"README", 2, "README (2)"},
        {".hidden", 3, ".hidden (3)"},
        {"a.tar.gz", 2, "a.tar (2).gz"},
    };
    // Copy 1 keeps the name as it is. A leading dot is no extension, and only the last extension
    // counts: "a.tar.gz" with 2 gives "a.tar (2).gz".
    for (const auto& c : cases)
        EXPECT_EQ(FerryRemoteName::CopyName(c.name, c.n), c.copy) << c.name << " " << c.n;
}

TEST(FerryRemoteNameTest, UploadNamesAreHiddenUniqueAndRecognised)
{
    const wxString first = FerryRemoteName::NewUploadName("IMG_0001.JPG");
    const wxString second = FerryRemoteName::NewUploadName("IMG_0001.JPG");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.StartsWith(".IMG_0001.JPG.")) << first;
    EXPECT_TRUE(first.EndsWith(".part")) << first;
    EXPECT_TRUE(FerryRemoteName::IsUploadName(first));
    EXPECT_EQ(FerryRemoteName::UploadToken(first).length(), 16u);

    // A long name is shortened, never cut inside a character.
    const wxString longName = wxString::FromUTF8(std::string(200, 'a') + std::string(40, 'x') + "\xC3\xA9\xC3\xA9.jpg");
    // The doubled name is far beyond 255 bytes and has two-byte characters near its end. Length is
    // measured in UTF-8 bytes, and the shortened result must still be recognised.
    const wxString upload = FerryRemoteName::NewUploadName(longName + longName);
    EXPECT_LE(upload.utf8_str().length(), 255u);
    EXPECT_TRUE(FerryRemoteName::IsUploadName(upload)) << upload;

    // Taken as steps between backslashes too, as some servers take them,
    // an upload name names only plain ones.
    for (const char* foreign : {"IMG_0001.JPG", ".IMG.0123456789abcdeg.part", ".x.0123456789ABCDEF.part",
                                "a/.x.0123456789abcdef.part", ".x.0123456789abcdef", "",
                                "..\\..\\x.0123456789abcdef.part", ".\\x.0123456789abcdef.part",
                                ".a\\\\b.0123456789abcdef.part", ".a\\..\\b.0123456789abcdef.part"})
        EXPECT_FALSE(FerryRemoteName::IsUploadName(wxString::FromUTF8(foreign))) << foreign;
    EXPECT_TRUE(FerryRemoteName::IsUploadName(".x.0123456789abcdef.part"));
    EXPECT_TRUE(FerryRemoteName::IsUploadName(".a\\b.0123456789abcdef.part")) << "as older versions made them";

    // Whatever the file's name holds, its upload name is one.
    for (const wxString& odd : {wxString("..\\..\\x.jpg"), wxString("\\"), wxString("a\r\nDELE b"), wxString(".")}) {
        const wxString made = FerryRemoteName::NewUploadName(odd);
        EXPECT_TRUE(FerryRemoteName::IsUploadName(made)) << made;
        EXPECT_FALSE(made.Contains("\\")) << made;
    }
}

} // namespace
