/*
 * Tests FerryPendingDrops, which keeps the unrouted rest of each drop in the same file as the job
 * list. Save writes jobs and drops together, Load gives back only the drops, and
 * FerryTaskFile::Load still reads only the jobs from that file. Further tests feed hand-written
 * and damaged groups to Load, check that bytes with no Unicode reading survive repeated loads and
 * saves, and show FerryTaskSaver rewriting the file as an AddFileList gains, advances and loses a
 * drop.
 */
#include "uploader/AddFileList.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/StoredText.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <fstream>
#include <sstream>

namespace {

// The paths hold spaces, quotes and the format's own ';' and '=' marks, so Save must escape them.
// The share, share list and login are all set, so each field's round trip can be checked.
AddFileItem FolderDrop()
{
    AddFileItem drop;
    drop.paths.Add("/home/anna/Pics/Trip");
    drop.paths.Add("/home/anna/notes ; = \"x\".txt");
    drop.paths.Add("/home/anna/Pics/Home");
    drop.share = "Media";
    drop.dirChosen = true;
    drop.login.account = "anna";
    drop.login.password = "sécret";
    drop.login.ip = "192.0.2.20";
    drop.login.mac = "00:11:22:33:44:55";
    drop.login.port = 2121;
    drop.shareList = {"public,rw", "Media,rw"};
    return drop;
}

// JobQueueFixture supplies the queue and AddJobs. Each test gets its own temporary directory, and
// wxLogNull keeps wx log messages quiet while the test runs.
class FerryPendingDropsTest : public JobQueueFixture, public ::testing::Test {
protected:
    wxString File() const { return wxString::FromUTF8(path); }
    std::string Contents() const
    {
        // Reads the raw bytes of the file, so a test can check that some text never appears in it.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    wxLogNull quiet;
    TempDir dir{"ferry-drops"};
    std::string path = dir.Path() + "/FerryTask.conf";
};

TEST_F(FerryPendingDropsTest, WhatIsLeftOfEachDropComesBackBesideTheJobs)
{
    AddJobs("ab");
    AddFileItem halfDone = FolderDrop();
    // The expectations below show that Save leaves out the first routedPaths paths. On load the
    // drop starts at its second path with routedPaths back at 0, and both progress fields are
    // unchanged.
    halfDone.routedPaths = 1;
    // The bytes hold a character that is no UTF-8, as well as '=', ';' and a backslash. routedUpTo
    // is their readable form, and it must load back as the UTF-8 text checked below.
    halfDone.routedUpToBytes = "/home/anna/Pics/Trip/caf\xe9 =;\\b.jpg";
    halfDone.routedUpTo = ReadableText(halfDone.routedUpToBytes);
    AddFileItem loose;
    loose.paths.Add("/drop/a.jpg");
    loose.paths.Add("/drop/b.mp3");
    // This copy of loose has both of its paths routed, so Save keeps no group for it, while loose
    // itself is kept whole.
    AddFileItem finished = loose;
    finished.routedPaths = 2;
    // The last list is left empty, so only jobs and drops are written.
    ASSERT_TRUE(FerryPendingDrops::Save(File(), queue.StoredJobs(), {halfDone, finished, loose}, {}));

    const std::vector<AddFileItem> drops = FerryPendingDrops::Load(File());
    ASSERT_EQ(drops.size(), 2u) << "a drop routed to its end is not kept";
    const AddFileItem& first = drops[0];
    EXPECT_EQ(first.paths.size(), 2u);
    EXPECT_EQ(first.paths[0], "/home/anna/notes ; = \"x\".txt");
    EXPECT_EQ(first.paths[1], "/home/anna/Pics/Home");
    EXPECT_EQ(first.routedPaths, 0u);
    EXPECT_EQ(first.routedUpTo, wxString::FromUTF8("/home/anna/Pics/Trip/caf\xC3\xA9 =;\\b.jpg"));
    EXPECT_EQ(first.routedUpToBytes, "/home/anna/Pics/Trip/caf\xe9 =;\\b.jpg");
    EXPECT_TRUE(first.dirChosen);
    EXPECT_EQ(first.share, "Media");
    EXPECT_EQ(first.login.account, "anna");
    EXPECT_EQ(first.login.password, "sécret");
    EXPECT_EQ(first.login.ip, "192.0.2.20");
    EXPECT_EQ(first.login.mac, "00:11:22:33:44:55");
    EXPECT_EQ(first.login.port, 2121);
    EXPECT_EQ(first.shareList, (std::vector<wxString>{"public,rw", "Media,rw"}));
    EXPECT_EQ(drops[1].paths, loose.paths);
    EXPECT_FALSE(drops[1].dirChosen);

    // Searches the raw file for the clear password; finding it would mean it was stored as
    // written.
    EXPECT_EQ(Contents().find("sécret"), std::string::npos) << "the password is stored in its Base64 form";
    // A reader that knows only the jobs finds them as before.
    const std::vector<FerryTask> jobs = FerryTaskFile::Load(File());
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].file.GetFullName(), "b");
}

TEST_F(FerryPendingDropsTest, HandMadeOrDamagedDropGroupsGiveWhatTheyHold)
{
    // Each case gives the whole file, the paths expected for each drop, and the two progress
    // values expected for each drop. Taken together the cases show the following. Group and key
    // names match in any case. A gap in the group numbers ends the reading, so Drop-2 after Drop-0
    // is lost. A group with only an empty path gives no drop. A repeated key keeps its last value.
    // %E9 is a byte escape, and a broken one such as %zz empties only the bytes. Progress naming
    // /a/x when only /b is left comes back empty.
    const struct {
        const char* text;
        std::vector<std::vector<wxString>> paths;
        const char* routedUpTo;
        const char* routedUpToBytes;
    } cases[] = {
        {"", {}, "", ""},
        {"[Info]\nTask_Num=0\n", {}, "", ""},
        {"[Drop-0]\nPath-0=/a\nPath-1=/b\n[Drop-2]\nPath-0=/c\n", {{"/a", "/b"}}, "", ""},
        {"[drop-0]\nPATH-0=/a\nPath-1=/b\n[Drop-1]\nPath-0=\n", {{"/a", "/b"}}, "", ""},
        {"[Drop-0]\nPath-0=/a\nPath-0=/b\n[Drop-1]\nShare=x\nPath-3=/c\n", {{"/b"}, {"/c"}}, "", ""},
        {"[Drop-0]\nPath-1=/b\nRoutedUpTo=/a/x\nRoutedUpToBytes=/a/x\n", {{"/b"}}, "", ""},
        {"[Drop-0]\nPath-0=/a\nRoutedUpTo=/a/x\n", {{"/a"}}, "/a/x", ""},
        {"[Drop-0]\nPath-0=/a\nRoutedUpTo=/a/caf\xc3\xa9\nRoutedUpToBytes=/a/caf%E9\n", {{"/a"}},
         "/a/caf\xc3\xa9", "/a/caf\xe9"},
        {"[Drop-0]\nPath-0=/a\nRoutedUpTo=/a/x\nRoutedUpToBytes=/a/%zz\n", {{"/a"}}, "/a/x", ""},
        {"[Drop-0]\nPath-0=/a\nRoutedUpTo=/a/x\\\\b\nRoutedUpToBytes=/a/x\\\\b\n", {{"/a"}}, "/a/x\\b", "/a/x\\b"},
        // Older versions wrote the bytes unescaped: they would read "/a/xb".
        {"[Drop-0]\nPath-0=/a\nRoutedUpTo=/a/x\\\\b\nRoutedUpToBytes=/a/x\\b\n", {{"/a"}}, "/a/x\\b", ""},
        {"[Drop-0]\nPath-0=/a\nRoutedUpToBytes=/a/x\\\\b\n", {{"/a"}}, "", "/a/x\\b"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the whole file, so nothing carries over from the case before.
        std::ofstream(path, std::ios::binary) << c.text;
        const std::vector<AddFileItem> drops = FerryPendingDrops::Load(File());
        ASSERT_EQ(drops.size(), c.paths.size()) << c.text;
        for (size_t i = 0; i < drops.size(); ++i) {
            // The paths are turned into a vector so they compare with the expected list in one
            // step.
            EXPECT_EQ(std::vector<wxString>(drops[i].paths.begin(), drops[i].paths.end()), c.paths[i]) << c.text;
            EXPECT_EQ(drops[i].routedUpTo, wxString::FromUTF8(c.routedUpTo)) << c.text;
            EXPECT_EQ(drops[i].routedUpToBytes, c.routedUpToBytes) << c.text;
        }
    }
}

// Bytes that decode past the last Unicode character could not be written
// back: the text reads as Latin-1 and survives a save.
TEST_F(FerryPendingDropsTest, TextsThatAreNoUnicodeReadAsLatin1AndSurviveASave)
{
    const std::string beyond = "\xf4\xaf\x9e\x8b";
    // The same four bytes end a job's file name, a drop's IP and a drop path, and each is expected
    // back as their Latin-1 reading.
    std::ofstream(path, std::ios::binary) << "[Info]\nTask_Num=1\n[Task-0]\nFileName=/a" + beyond +
                                                 "\n[Drop-0]\nIP=1" + beyond + "\nPath-0=/b" + beyond + "\n";
    const wxString latin1(beyond.data(), wxConvISO8859_1, beyond.size());
    // The second round reads what the first round's Save wrote, so the Latin-1 texts must write
    // back in a form that loads to the same texts.
    for (int round = 0; round < 2; ++round) {
        const std::vector<FerryTask> jobs = FerryTaskFile::Load(File());
        const std::vector<AddFileItem> drops = FerryPendingDrops::Load(File());
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(jobs[0].file.GetFullPath(), "/a" + latin1);
        EXPECT_EQ(drops[0].login.ip, "1" + latin1);
        EXPECT_EQ(drops[0].paths[0], "/b" + latin1);
        // Rebuilds the stored job from the loaded job's own fields, so this Save writes only what
        // Load returned.
        std::vector<FerryTaskFile::StoredJob> stored{
            {FerryTaskFile::MakeStoredForm(jobs[0]), jobs[0].ip, jobs[0].storedAs, jobs[0].uploadFrom}};
        ASSERT_TRUE(FerryPendingDrops::Save(File(), stored, drops, {}));
    }
}

// A drop is kept from the moment it is accepted: a crash before it is
// routed loses it no more than an exit does.
TEST_F(FerryPendingDropsTest, TheSaverKeepsTheDropsAsTheyComeAndGo)
{
    AddFileList drops;
    FerryTaskSaver saver(queue, File(), std::chrono::milliseconds(0));
    saver.KeepDrops(drops);
    saver.Start();
    // Appending the drop prompts a save. WaitUntilSaved lets Load see the drop before any of it is
    // routed.
    drops.Append(FolderDrop());
    saver.WaitUntilSaved();
    EXPECT_EQ(FerryPendingDrops::Load(File()).size(), 1u);

    {
        // While routing is held, one job is queued and the drop is advanced past its first path.
        // Once the scope ends, the file holds that job and the drop with its two remaining paths.
        auto routing = drops.HoldRouting();
        queue.AddJob(MakeJob("a.jpg"));
        drops.Advance(1, wxString(), std::string());
    }
    saver.WaitUntilSaved();
    std::vector<AddFileItem> kept = FerryPendingDrops::Load(File());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].paths.size(), 2u);
    EXPECT_EQ(FerryTaskFile::Load(File()).size(), 1u);

    // Removing the last drop must leave no drop group in the file.
    drops.RemoveFirst();
    saver.WaitUntilSaved();
    EXPECT_TRUE(FerryPendingDrops::Load(File()).empty());
    saver.Stop();
}

} // namespace
