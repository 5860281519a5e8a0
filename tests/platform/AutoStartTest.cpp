/*
 * Tests for the autostart entry. They check where the entry file sits and that a program path
 * written by WriteRunAtStartup reads back unchanged through RunAtStartupProgram. They also check
 * that disabling deletes the file and that entries written by other tools are parsed. SetUp points
 * XDG_CONFIG_HOME into a fresh temporary home, so every entry these tests create or read stays
 * inside it.
 */
#include "platform/AutoStart.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstring>

namespace {

class AutoStartTest : public ::testing::Test {
protected:
    // The variable is process-wide, so it is set again before each test; the first test unsets and
    // changes it.
    void SetUp() override { wxSetEnv("XDG_CONFIG_HOME", home.Path() + "/xdg"); }

    void WriteEntry(const char* text) const
    {
        // A fresh home has no autostart folder. An ASSERT in this void helper returns only from
        // the helper.
        ASSERT_TRUE(wxFileName::Mkdir(home.Path() + "/xdg/autostart", 0700, wxPATH_MKDIR_FULL));
        // Mode "wb" truncates, so each case replaces the previous entry whole.
        wxFFile file(AutoStartEntryPath(), "wb");
        file.Write(text, std::strlen(text));
    }

    TempHome home;
};

TEST_F(AutoStartTest, EntryLiesUnderTheConfigFolder)
{
    EXPECT_EQ(AutoStartEntryPath(), home.Path() + "/xdg/autostart/Lodestar.desktop");
    wxUnsetEnv("XDG_CONFIG_HOME");
    EXPECT_EQ(AutoStartEntryPath(), home.Path() + "/.config/autostart/Lodestar.desktop");
    // A relative XDG_CONFIG_HOME is expected to count as unset, the same as no value at all.
    wxSetEnv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(AutoStartEntryPath(), home.Path() + "/.config/autostart/Lodestar.desktop");
}

TEST_F(AutoStartTest, ProgramPathsRoundTrip)
{
    // Spaces, quotes, backslashes, dollar signs, backticks, percent signs and non-ASCII letters
    // must survive the entry's quoting and read back exactly.
    const wxString paths[] = {
        "/opt/lodestar/Lodestar",
        "/home/user/My Programs/Lodestar",
        "/odd/\"quote\"/back\\slash/$dollar/`tick`/100%/Lodestar",
        wxString::FromUTF8("/home/jürgen/Lodestar"),
    };
    for (const wxString& program : paths) {
        ASSERT_TRUE(WriteRunAtStartup(program));
        EXPECT_TRUE(IsRunAtStartup());
        EXPECT_EQ(RunAtStartupProgram(), program);
    }
}

TEST_F(AutoStartTest, DisablingRemovesTheEntry)
{
    ASSERT_TRUE(WriteRunAtStartup("/opt/lodestar/Lodestar"));
    SetRunAtStartup(false);
    EXPECT_FALSE(IsRunAtStartup());
    EXPECT_FALSE(wxFileExists(AutoStartEntryPath()));
    EXPECT_EQ(RunAtStartupProgram(), "");
}

TEST_F(AutoStartTest, EnablingNamesThisExecutable)
{
    SetRunAtStartup(true);
    EXPECT_TRUE(IsRunAtStartup());
    // platform_tests is the binary running these tests, so enabling records the running
    // executable.
    EXPECT_TRUE(RunAtStartupProgram().EndsWith("/platform_tests"));
}

TEST_F(AutoStartTest, EntriesWrittenByOthersAreRead)
{
    // An empty program means the entry must read as not enabled: a Hidden=true entry, one without
    // Exec, an unterminated quote, an empty file and the last case. Arguments such as --tray or %U
    // are dropped from the program.
    struct Case {
        const char* text;
        const char* program;
    } cases[] = {
        { "[Desktop Entry]\nType=Application\nExec=/usr/bin/lodestar --tray\n", "/usr/bin/lodestar" },
        { "[Desktop Entry]\nExec = \"/a b/lodestar\" %U\n", "/a b/lodestar" },
        { "[Desktop Entry]\nExec=/usr/bin/lodestar\nHidden=true\n", "" },
        { "[Desktop Entry]\nName=Lodestar\n", "" },
        { "[Desktop Entry]\nExec=\"/unterminated\n", "" },
        { "", "" },
        { "[Desktop Entry]\nExec=/usr/bin/\xff\xfe\n", "" },
    };
    for (const Case& c : cases) {
        WriteEntry(c.text);
        EXPECT_EQ(RunAtStartupProgram(), c.program) << c.text;
        // IsRunAtStartup must agree with whether a program was found.
        EXPECT_EQ(IsRunAtStartup(), *c.program != '\0') << c.text;
    }
}

} // namespace
