/*
 * Checks the settings store on a temporary home. Values of each group must survive a save and
 * reopen, and the data folder and file must keep owner-only modes. Saves must replace the file
 * through a rename, and passwords must be stored encoded. A file that cannot be read, is not a
 * regular file or is too large must never be loaded into place or overwritten. Each test opens a
 * store on the same path through Open, and the helpers read mode, inode and text straight from the
 * file system to check what the store did.
 */
#include "shell/LodestarConfig.h"

#include "platform/UserPaths.h"
#include "tests/support/TempHome.h"
#include "tests/uploader/PipeOpenWatch.h"
#include "tests/support/UnreadableFile.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include <memory>
#include <sys/stat.h>

namespace {

// Returns the permission bits only, since 07777 drops the file-type bits, or 0 when stat fails, so
// a missing file never matches 0600.
mode_t ModeOf(const wxString& path)
{
    struct stat info {};
    return stat(path.fn_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Returns 0 when stat fails, so a missing file gives an inode that differs from any real one.
ino_t InodeOf(const wxString& path)
{
    struct stat info {};
    return stat(path.fn_str(), &info) == 0 ? info.st_ino : 0;
}

// Reads the whole file as UTF-8; a missing file leaves the text empty.
wxString FileText(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    file.ReadAll(&text, wxConvUTF8);
    return text;
}

class LodestarConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // home is a member, so it is built before SetUp runs and the data folder is made under it.
        ASSERT_TRUE(UserPaths::EnsureDataDir());
    }

    std::unique_ptr<LodestarConfig> Open() const
    {
        return std::make_unique<LodestarConfig>(UserPaths::ConfigFile());
    }

    TempHome home;
};

TEST_F(LodestarConfigTest, KeysOfEveryGroupSurviveAReopen)
{
    {
        auto config = Open();
        config->Write("/Selected/MAC1", "00:1a:2b:3c:4d:5e");
        config->Write("/Selected/ModelID", "Avocet23 v2");
        config->Write("/Ferry/Username", "ferry user");
        config->Write("/Ferry/RememberMe", true);
        // The port is written as an unsigned short and read back with ReadLong, so this checks
        // that such a number is stored as a number.
        config->Write("/Ferry/Port", static_cast<unsigned short>(2121));
        config->Write("/Ferry/ShareList", "music,rw;photo,r;");
        config->Write("/Mount/Guest", true);
        config->Write("/Web/Username", "admin");
        ASSERT_TRUE(config->Flush());
    }
    auto config = Open();
    EXPECT_TRUE(config->HasGroup("/Selected"));
    EXPECT_EQ(config->Read("/Selected/MAC1", wxString()), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(config->Read("/Selected/ModelID", wxString()), "Avocet23 v2");
    EXPECT_EQ(config->Read("/Ferry/Username", wxString()), "ferry user");
    EXPECT_TRUE(config->ReadBool("/Ferry/RememberMe", false));
    EXPECT_EQ(config->ReadLong("/Ferry/Port", 0), 2121);
    EXPECT_EQ(config->Read("/Ferry/ShareList", wxString()), "music,rw;photo,r;");
    EXPECT_TRUE(config->ReadBool("/Mount/Guest", false));
    EXPECT_EQ(config->Read("/Web/Username", wxString()), "admin");
    // Keys never written give the default passed in: false and the empty string.
    EXPECT_FALSE(config->ReadBool("/Web/RememberMe", false));
    EXPECT_EQ(config->Read("/Mount/Username", wxString()), "");
}

TEST_F(LodestarConfigTest, DeletedGroupIsGoneAfterFlush)
{
    {
        auto config = Open();
        config->Write("/Selected/MAC1", "00:1a:2b:3c:4d:5e");
        // The group is saved first, so the delete must take it out of the file, not just out of
        // memory.
        config->Flush();
        config->DeleteGroup("/Selected");
        config->Flush();
    }
    EXPECT_FALSE(Open()->HasGroup("/Selected"));
}

TEST_F(LodestarConfigTest, ChangesAreSavedWhenTheObjectGoes)
{
    // The store from Open is a temporary that dies at the end of this statement; the second Open
    // reads 40 only if destruction saved the change, and gives the default 3 otherwise.
    Open()->Write("/Ferry/x", 40);
    EXPECT_EQ(Open()->ReadLong("/Ferry/x", 3), 40);
}

TEST_F(LodestarConfigTest, DataFolderAndFileAreTheUsersAlone)
{
    // The folder EnsureDataDir made is 0700, owner only.
    EXPECT_EQ(ModeOf(UserPaths::DataDir()), 0700u);
    auto config = Open();
    config->WritePassword("/Web/Password", "secret");
    ASSERT_TRUE(config->Flush());
    EXPECT_EQ(ModeOf(UserPaths::ConfigFile()), 0600u);
}

TEST_F(LodestarConfigTest, AnOpenFileIsTightenedOnSave)
{
    {
        wxFFile file(UserPaths::ConfigFile(), "w");
        file.Write("[Web]\nUsername=old\n");
    }
    // The file starts world-readable at 0644; one save must bring it to 0600.
    chmod(UserPaths::ConfigFile().fn_str(), 0644);
    auto config = Open();
    EXPECT_EQ(config->Read("/Web/Username", wxString()), "old");
    ASSERT_TRUE(config->Flush());
    EXPECT_EQ(ModeOf(UserPaths::ConfigFile()), 0600u);
}

TEST_F(LodestarConfigTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    auto config = Open();
    config->Write("/Web/Username", "first");
    ASSERT_TRUE(config->Flush());
    // Inode after the first save; the second save must give a new one.
    const ino_t before = InodeOf(UserPaths::ConfigFile());
    config->Write("/Web/Username", "second");
    ASSERT_TRUE(config->Flush());

    // A rename puts a new file in place; an in-place rewrite would keep the inode.
    EXPECT_NE(InodeOf(UserPaths::ConfigFile()), before);
    EXPECT_TRUE(FileText(UserPaths::ConfigFile()).Contains("Username=second"));
    wxArrayString files;
    wxDir::GetAllFiles(UserPaths::DataDir(), &files);
    // Only the settings file remains in the folder, so the save left no temporary file behind.
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(LodestarConfigTest, StoredPasswordIsBase64InTheFileAndReadsBack)
{
    {
        auto config = Open();
        config->WritePassword("/Mount/Password", wxString::FromUTF8("pässwort"));
        config->Flush();
    }
    const wxString text = FileText(UserPaths::ConfigFile());
    EXPECT_FALSE(text.Contains(wxString::FromUTF8("pässwort")));
    // The expected encoded text is fixed, so any change to the encoding breaks this check; a
    // password key never written reads back as empty.
    EXPECT_TRUE(text.Contains("Pamjqxgb=cQBsd6K6q6D7"));
    EXPECT_EQ(Open()->ReadPassword("/Mount/Password"), wxString::FromUTF8("pässwort"));
    EXPECT_EQ(Open()->ReadPassword("/Ferry/Password"), "");
}

TEST_F(LodestarConfigTest, NonAsciiValuesRoundTrip)
{
    const wxString name = wxString::FromUTF8("Müller 共享");
    Open()->Write("/Mount/Username", name);
    EXPECT_EQ(Open()->Read("/Mount/Username", wxString()), name);
}

// A file left by a run under another user (say root, under sudo) loads as
// empty; saving then would lose the remembered device and the logins, so
// nothing is saved in this run.
TEST_F(LodestarConfigTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const wxString path = UserPaths::ConfigFile();
    const std::string text = "[Selected]\nMAC1=02:4c:10:00:00:01\nModelID=Avocet41\n[Web]\nUsername=admin\n";
    {
        wxFFile file(path, "wb");
        ASSERT_TRUE(file.Write(text.data(), text.size()));
    }
    // The lambda runs with the file made unreadable, and its return value comes back as status. 0
    // means the load failed for lack of permission and the save was refused; the other codes are
    // spelled out in the message below.
    const int status = RunWithUnreadableFile(std::string(path.fn_str()), std::string(UserPaths::DataDir().fn_str()), [&] {
        LodestarConfig config(path);
        if (config.ReadProblem() != "permission denied")
            return 1;
        config.Write("/Selected/MAC1", "02:4c:10:00:00:02");
        return config.Flush() ? 2 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the reason was not given, 2: the file was written";
    // Restores the mode so the file can be read and compared with what was written.
    chmod(path.fn_str(), 0600);
    EXPECT_EQ(FileText(path), wxString::FromUTF8(text));
}

// A named pipe in the file's place (or a device, or a folder) would hold a
// reader until a writer comes: it is not opened, and never replaced.
TEST_F(LodestarConfigTest, APipeInTheFilesPlaceIsNeitherOpenedNorReplaced)
{
    const wxString path = UserPaths::ConfigFile();
    // A named pipe stands at the settings path, and PipeOpenWatch reports whether anything opened
    // it for reading.
    ASSERT_EQ(mkfifo(path.fn_str(), 0600), 0);
    PipeOpenWatch watch(std::string(path.fn_str()));
    {
        LodestarConfig config(path);
        EXPECT_EQ(config.ReadProblem(), "not a regular file");
        config.Write("/Web/Username", "admin");
        EXPECT_FALSE(config.Flush());
    }
    EXPECT_FALSE(watch.OpenedForReading());
    struct stat info {};
    // lstat looks at the path itself, so the check fails if the pipe was replaced by a file.
    ASSERT_EQ(lstat(path.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// No real settings file comes near the limit: a larger one is junk, and the
// toolkit would take its time and memory over it before the window shows.
// It is not read, and never replaced.
TEST_F(LodestarConfigTest, AFileLargerThanAnySettingsFileIsNeitherReadNorReplaced)
{
    const wxString path = UserPaths::ConfigFile();
    std::string text = "[Web]\nUsername=admin\n";
    // Pads with x to one byte past the limit, so the refusal is checked right at the edge.
    text.resize(UserPaths::SettingsFileLimit + 1, 'x');
    {
        wxFFile file(path, "wb");
        ASSERT_TRUE(file.Write(text.data(), text.size()));
    }
    {
        LodestarConfig config(path);
        EXPECT_EQ(config.ReadProblem(), "file too large");
        EXPECT_FALSE(config.HasGroup("/Web"));
        config.Write("/Web/Username", "other");
        EXPECT_FALSE(config.Flush());
    }
    // The oversized text must still be in the file byte for byte.
    EXPECT_TRUE(FileText(path).utf8_string() == text) << "the file was replaced";
}

TEST_F(LodestarConfigTest, AMissingFileIsNoProblem)
{
    // With no file there, ReadProblem is empty and a save is allowed to create the file.
    LodestarConfig config(UserPaths::ConfigFile());
    EXPECT_TRUE(config.ReadProblem().empty());
    config.Write("/Web/Username", "admin");
    EXPECT_TRUE(config.Flush());
}

} // namespace
