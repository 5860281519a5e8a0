/*
 * Checks that FerryLogin::FromConfig reads the Ferry group of a config into account, password, ip,
 * mac and port, turning the stored password back into clear text, and that absent entries give
 * empty texts and port zero.
 */
#include "uploader/FerryLogin.h"

#include "platform/StoredPassword.h"
#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {

// Builds the config from INI text held in memory, so no test needs a file on disk.
wxFileConfig Config(const wxString& text)
{
    wxStringInputStream in(text);
    return wxFileConfig(in);
}

TEST(FerryLoginTest, TakesTheUploaderEntriesWithThePasswordInClear)
{
    wxFileConfig config = Config("[Ferry]\nUsername=ferry\nIP=10.0.0.2\nMAC=00:11:22:33:44:55\nPort=2121\n");
    config.Write("/Ferry/Password", StoredPassword::Encode(wxString::FromUTF8("pässword")));
    const FerryLogin login = FerryLogin::FromConfig(config);
    EXPECT_EQ(login.account, "ferry");
    EXPECT_EQ(login.password, wxString::FromUTF8("pässword"));
    EXPECT_EQ(login.ip, "10.0.0.2");
    EXPECT_EQ(login.mac, "00:11:22:33:44:55");
    EXPECT_EQ(login.port, 2121);
}

TEST(FerryLoginTest, MissingEntriesGiveEmptyTextsAndPortZero)
{
    const FerryLogin login = FerryLogin::FromConfig(Config("[Selected]\nMAC1=00:11:22:33:44:55\n"));
    EXPECT_EQ(login.account, "");
    EXPECT_EQ(login.password, "");
    EXPECT_EQ(login.ip, "");
    EXPECT_EQ(login.mac, "");
    EXPECT_EQ(login.port, 0);
}

} // namespace
