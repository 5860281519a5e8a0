/*
 * Checks that unfinished upload jobs survive a restart through the task file, an INI text with an
 * [Info] count and one [Task-N] group per job. The queue's SaveTasks or FerryTaskFile::Save writes
 * the file, and FerryTaskFile::Load or FerryJobQueue::LoadTasks reads it back. The fixture gives
 * each test a fresh temporary folder, a silenced wx log and the queue from JobQueueFixture. Tests
 * either save through the queue or write text by hand with Write, then load and compare. Later
 * tests cover damaged and older files, file permissions, replacement under a killed writer,
 * FerryTaskSaver's writes after each change, and percent encoding of raw file-name bytes.
 */
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/FerryTaskSaver.h"
#include "uploader/IniGroups.h"
#include "uploader/StoredText.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>

#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the file as raw bytes, so a test can search for exact lines and line ends as written.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// path is built from dir, so dir must stay declared before path for the folder to exist when path
// is computed.
class FerryTaskFileTest : public JobQueueFixture, public ::testing::Test {
protected:
    // Binary mode keeps the hand-written bytes exactly as given, so the loader sees the same
    // newlines and odd bytes the test wrote.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::vector<FerryTask> Load() { return FerryTaskFile::Load(wxString::FromUTF8(path)); }
    wxString File() const { return wxString::FromUTF8(path); }

    // Holds wx logging off for the fixture's lifetime, since loading damaged files is expected to
    // log.
    wxLogNull quiet;
    TempDir dir{"ferry-taskfile"};
    std::string path = dir.Path() + "/FerryTask.conf";
};

TEST_F(FerryTaskFileTest, UnfinishedJobsAreSavedInListOrderAndComeBackQueued)
{
    AddJobs("abcd");
    Complete();   // a
    Fail();       // b
    PauseNext();  // c
    ASSERT_EQ(Listing(), "a1 b4 c6 d5");
    ASSERT_TRUE(queue.SaveTasks(File()));

    const std::string text = Contents(path);
    // The completed a is left out, so three of the four jobs are counted.
    EXPECT_NE(text.find("Task_Num=3\n"), std::string::npos);
    // Groups are numbered from zero among the saved jobs only, so b, second in the list, becomes
    // Task-0 and d becomes Task-2.
    EXPECT_NE(text.find("[Task-0]\nFileName=/data/b\n"), std::string::npos);
    EXPECT_NE(text.find("[Task-2]\nFileName=/data/d\n"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos) << "the password is stored in its Base64 form";
    EXPECT_NE(text.find("Password=c2VjcmV0\n"), std::string::npos);

    // A fresh queue stands for a restart: every job loads as Queued whatever state it was saved
    // in, and the first job taken is the first group in the file.
    FerryJobQueue restarted;
    EXPECT_EQ(restarted.LoadTasks(File()), 3u);
    for (size_t row = 0; row < 3; ++row)
        EXPECT_EQ(restarted.GetRow(row)->status, FerryTask::Queued);
    EXPECT_EQ(restarted.GetJob(0)->file.GetFullName(), "b");
    EXPECT_EQ(restarted.GetJob(2)->file.GetFullName(), "d");
    EXPECT_EQ(restarted.TakeNextJob()->task.file.GetFullName(), "b");
}

TEST_F(FerryTaskFileTest, NewAddressOfTheDeviceReachesTheFile)
{
    AddJobs("ab");
    // Both jobs share the MAC given here, so the new address must reach each of them in the next
    // save.
    queue.UpdateDeviceIP("00:11:22:33:44:55", "10.0.0.99");
    ASSERT_TRUE(queue.SaveTasks(File()));
    const std::vector<FerryTask> loaded = Load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].ip, "10.0.0.99");
    EXPECT_EQ(loaded[1].ip, "10.0.0.99");
    EXPECT_EQ(loaded[1].mac, "00:11:22:33:44:55");
}

TEST_F(FerryTaskFileTest, FieldsSurviveTheRoundTripWhateverTheyHold)
{
    // A real five-byte file lets the loader measure a size, since the size is read from the disk
    // at load, not from the file.
    const std::string real = dir.Path() + "/five bytes";
    std::ofstream(real) << "12345";
    FerryTask job = MakeJob("x");
    job.file.Assign(wxString::FromUTF8(real));
    // Quotes, backslashes, INI separators, comment signs, a tab and non-ASCII text all have to
    // come back unchanged, so the writer must escape them.
    job.account = " \"quoted\" user ";
    job.password = "p=ss;#wörd\\\"\t";
    job.destination = "public/2012-05-31/a b\\c=#;[x].txt";
    job.ip = "10.0.0.2";
    job.mac = "00:11:22:33:44:55";
    job.port = 65535;
    // A file that does not exist with an empty password covers both the unmeasurable size and a
    // password with nothing to encode.
    FerryTask missing = MakeJob("gone");
    missing.password.clear();
    ASSERT_TRUE(FerryTaskFile::Save(File(), {job, missing}));

    const std::vector<FerryTask> loaded = Load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].file.GetFullPath(), job.file.GetFullPath());
    EXPECT_EQ(loaded[0].account, job.account);
    EXPECT_EQ(loaded[0].password, job.password);
    EXPECT_EQ(loaded[0].destination, job.destination);
    EXPECT_EQ(loaded[0].ip, job.ip);
    EXPECT_EQ(loaded[0].mac, job.mac);
    EXPECT_EQ(loaded[0].port, 65535);
    EXPECT_EQ(loaded[0].size, 5u) << "the size is the file's size now";
    // Progress is not stored: every loaded job starts with nothing counted as sent.
    EXPECT_EQ(loaded[0].sent, 0u);
    EXPECT_EQ(loaded[1].password, "");
    EXPECT_EQ(loaded[1].size, wxInvalidSize.GetValue()) << "a vanished file fails at its upload";
}

// A job resumes only the upload it began, so the hidden name it uploads under
// and the name the finished file got must survive a restart. A name chosen
// after the last rewrite is appended and wins; the older format's reader
// passes over both keys, and a file of that format still loads.
TEST_F(FerryTaskFileTest, UploadNamesSurviveARestartAndOlderFilesStillLoad)
{
    AddJobs("ab");
    const FerryTask a = *queue.GetJob(0);
    // Every added job gets its own hidden upload name, of a form IsUploadName accepts.
    EXPECT_TRUE(FerryRemoteName::IsUploadName(a.upload)) << a.upload;
    EXPECT_NE(a.upload, queue.GetJob(1)->upload);
    const auto taken = queue.TakeNextJob();
    ASSERT_TRUE(queue.RecordStoredAs(taken->ticket, "a (2)"));
    // The row shows the local name, an arrow, then the name the server gave.
    EXPECT_EQ(queue.GetRow(0)->name, wxString::FromUTF8("a \xE2\x86\x92 a (2)")) << "the name the file got";
    ASSERT_TRUE(queue.SaveTasks(File()));
    EXPECT_EQ(Load().at(0).storedAs, "a (2)");
    // Appends a record for the job with this upload name without rewriting the groups; it
    // overrides the a (2) already saved in Task-0.
    ASSERT_TRUE(FerryTaskFile::AppendStoredAs(File(), a.upload, "a (3)"));
    std::vector<FerryTask> loaded = Load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].upload, a.upload);
    EXPECT_EQ(loaded[0].storedAs, "a (3)");
    EXPECT_EQ(loaded[1].upload, queue.GetJob(1)->upload);
    EXPECT_EQ(loaded[1].storedAs, "");

    // A plain wxFileConfig stands for an older reader, which must still find the count and the
    // usual keys beside the added ones.
    wxFileConfig older(wxString(), wxString(), File(), wxString(), wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                       wxConvAuto());
    EXPECT_EQ(older.ReadLong("/Info/Task_num", -1), 2);
    EXPECT_EQ(older.Read("/Task-0/FileName"), "/data/a");
    EXPECT_EQ(older.Read("/Task-1/Destination"), "public/2012-05-31/b");
    EXPECT_EQ(older.ReadLong("/Task-1/Port", 0), 21);

    // Only a name this program makes is resumed, whatever the file says.
    Write("[Info]\nTask_Num=2\n[Task-0]\nFileName=/data/a\nDestination=public/a\n"
          "[Task-1]\nFileName=/data/b\nDestination=public/b\nUpload=b\nStoredAs=../x\n");
    // Upload=b is not a name IsUploadName accepts, so it is dropped along with the stored name
    // ../x.
    loaded = Load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].upload, "");
    EXPECT_EQ(loaded[1].upload, "");
    EXPECT_EQ(loaded[1].storedAs, "");
    FerryJobQueue restarted;
    ASSERT_EQ(restarted.LoadTasks(File()), 2u);
    // With no upload name kept, taking the job gives it a fresh one and nothing to resume.
    const auto first = restarted.TakeNextJob();
    EXPECT_TRUE(FerryRemoteName::IsUploadName(first->task.upload));
    EXPECT_FALSE(first->uploadBegun) << "no earlier upload to look for";
}

// An upload name read from the file is held to the rule of a stored
// deletion, since removing the job deletes it, and the worker stores,
// renames and deletes it: any other is dropped with what the file tells of
// it, and the job starts again from its first byte under a new name.
TEST_F(FerryTaskFileTest, UploadNameFromTheFileIsHeldToTheRuleOfADeletion)
{
    // Each name is written escaped as the writer would, so only the loader's check decides: a
    // backslash inside a name is kept, but steps of . or .. between backslashes, or an empty step
    // from a doubled backslash, drop the name.
    const struct {
        std::string upload;
        bool kept;
    } cases[] = {
        {".a.jpg.0123456789abcdef.part", true},
        {".a\\b.jpg.0123456789abcdef.part", true},
        {"..\\..\\x.0123456789abcdef.part", false},
        {".\\x.0123456789abcdef.part", false},
        {".a\\..\\..\\x.0123456789abcdef.part", false},
        {".a\\\\b.0123456789abcdef.part", false},
    };
    for (const auto& c : cases) {
        Write("[Info]\nTask_Num=1\n[Task-0]\nFileName=/data/a\nDestination=public/a.jpg\nUpload=" +
              IniGroups::Escape(c.upload) + "\nStoredAs=a (2).jpg\nUploadSize=100\nUploadTime=5.000000000\n");
        const std::vector<FerryTask> loaded = Load();
        ASSERT_EQ(loaded.size(), 1u) << c.upload;
        // A dropped name takes its stored name and its version with it; a kept one keeps all
        // three.
        EXPECT_EQ(loaded[0].upload.utf8_string(), c.kept ? c.upload : "") << c.upload;
        EXPECT_EQ(loaded[0].storedAs, c.kept ? "a (2).jpg" : "") << c.upload;
        EXPECT_EQ(loaded[0].uploadFrom.has_value(), c.kept) << c.upload;

        FerryJobQueue restarted;
        ASSERT_EQ(restarted.LoadTasks(File()), 1u);
        const auto taken = restarted.TakeNextJob();
        EXPECT_TRUE(FerryRemoteName::IsUploadName(taken->task.upload)) << taken->task.upload;
        // Only a kept name counts as an upload already begun; otherwise the job starts over under
        // a new name.
        EXPECT_EQ(taken->uploadBegun, c.kept) << c.upload;
        if (!c.kept) {
            EXPECT_NE(taken->task.upload.utf8_string(), c.upload);
        }
    }
}

// The version of the local file that a hidden upload was begun from comes
// back after a restart to the nanosecond; an upload whose bytes are not worth
// resuming keeps none, and a damaged or half version counts as none, as in
// task files of older versions.
TEST_F(FerryTaskFileTest, VersionOfTheUploadedFileSurvivesARestartOnlyWhole)
{
    AddJobs("ab");
    const auto taken = queue.TakeNextJob();
    // The fields are size, whole seconds and nanoseconds, as the written text shows: 5 nanoseconds
    // is written padded to nine digits as .000000005.
    const FileVersion version{123456789012ULL, 1765600000, 5};
    queue.RecordUploadFrom(taken->ticket, version);
    ASSERT_TRUE(queue.SaveTasks(File()));
    EXPECT_NE(Contents(path).find("UploadSize=123456789012\nUploadTime=1765600000.000000005\n"), std::string::npos);
    std::vector<FerryTask> loaded = Load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[0].uploadFrom == version);
    EXPECT_FALSE(loaded[1].uploadFrom) << "a job that never sent a byte";
    // Forgetting the upload drops its version, so the next save writes none for that job.
    queue.ForgetUpload(taken->ticket);
    ASSERT_TRUE(queue.SaveTasks(File()));
    EXPECT_FALSE(Load()[0].uploadFrom) << "a mixed upload is resumed from no version";

    // A name from NewUploadName passes the loader's check, so each case tests only the version
    // keys.
    const std::string upload = FerryRemoteName::NewUploadName("a").utf8_string();
    const struct {
        std::string entries;
        std::optional<FileVersion> read;
    } cases[] = {
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=-2.999999999\n", FileVersion{10, -2, 999999999}},
        {"Upload=" + upload + "\nUPLOADSIZE=0\nuploadtime=0.000000000\n", FileVersion{0, 0, 0}},
        {"UploadSize=10\nUploadTime=5.000000000\n", std::nullopt},
        {"Upload=" + upload + "\nUploadTime=5.000000000\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=5\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=5.1\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=5.0000000001\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=5.-00000001\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10\nUploadTime=x.000000000\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=-1\nUploadTime=5.000000000\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=10x\nUploadTime=5.000000000\n", std::nullopt},
        {"Upload=" + upload + "\nUploadSize=99999999999999999999\nUploadTime=5.000000000\n", std::nullopt},
    };
    // The cases show both keys are needed beside an Upload name, in any letter case; the time
    // needs exactly nine fraction digits and may have a negative second part, as -2.999999999
    // gives {10, -2, 999999999}; the size must be a non-negative whole number, and 20 nines exceed
    // the largest 64-bit unsigned value, so that size is refused.
    for (const auto& c : cases) {
        Write("[Info]\nTask_Num=1\n[Task-0]\nFileName=/data/a\nDestination=public/a\n" + c.entries);
        loaded = Load();
        ASSERT_EQ(loaded.size(), 1u) << c.entries;
        EXPECT_TRUE(loaded[0].uploadFrom == c.read) << c.entries;
    }
}

TEST_F(FerryTaskFileTest, SavedFileIsTheUsersAloneAndAnEmptyQueueLeavesACountOfZero)
{
    ASSERT_TRUE(queue.SaveTasks(File()));
    // Nothing but the Info group is written, with Unix line ends.
    EXPECT_EQ(Contents(path), "[Info]\nTask_Num=0\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file, which holds account passwords in their Base64
    // form.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(queue.LoadTasks(File()), 0u);
}

TEST_F(FerryTaskFileTest, CountIsBelievedOnlyAsFarAsGroupsArePresent)
{
    // Task-1 is left out on purpose: with a count of 2 only Task-0 and Task-1 are sought, and the
    // gap gives 1 job; with 3, Task-2 is sought too and the gap is passed over, giving 2.
    const std::string groups = "[Task-0]\nFileName=/data/a\nDestination=public/a\n"
                               "[Task-2]\nFileName=/data/c\nDestination=public/c\n";
    struct Case {
        std::string info;
        size_t jobs;
    } cases[] = {
        {"[Info]\nTask_num=2\n", 1},           // the reader's spelling; Task-1 is missing
        {"[Info]\nTASK_NUM=3\n", 2},           // any letter case
        {"[Info]\nTask_Num=2000000000\n", 2},  // far more than present
        {"[Info]\nTask_Num=-4\n", 0},
        {"[Info]\nTask_Num=many\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        Write(c.info + groups);
        const std::vector<FerryTask> loaded = Load();
        EXPECT_EQ(loaded.size(), c.jobs) << c.info;
        // The second job must be Task-2, so the gap was skipped, not filled.
        if (c.jobs == 2) {
            EXPECT_EQ(loaded[1].destination, "public/c");
        }
    }
}

// A destination reads back as it was written, even one that would end an FTP
// command: the worker refuses such a job before it sends anything.
TEST_F(FerryTaskFileTest, DamagedFilesGiveWhatTheyHold)
{
    // The first group's destination holds an escaped CR LF, and its password is not Base64, so
    // every case expects empty passwords.
    const std::string good = "[Info]\nTask_Num=2\n[Task-0]\nFileName=/data/a\nDestination=public/a\\r\\nDELE b\n"
                             "Password=%%%notbase64\n[Task-1]\nFileName=/data/b\nDestination=public/b\n";
    struct Case {
        const char* what;
        std::string text;
        size_t jobs;
    } cases[] = {
        {"whole", good, 2},
        {"cut in the second group", good.substr(0, good.find("[Task-1]") + 12), 2},
        {"cut in the first group", good.substr(0, 30), 1},
        {"binary", std::string("\x00\xff\xfe[Info\n\x01\x02=\x03", 13), 0},
        {"empty", "", 0},
    };
    // A cut at 12 characters past [Task-1] leaves only [Task-1] and Fil, and one at 30 leaves
    // [Task-0] and Fil; each group whose header survives still loads as a job. The binary case
    // gives its length of 13, since it begins with a NUL byte that would otherwise end the string
    // at once.
    for (const Case& c : cases) {
        Write(c.text);
        const std::vector<FerryTask> loaded = Load();
        EXPECT_EQ(loaded.size(), c.jobs) << c.what;
        for (const FerryTask& job : loaded) {
            EXPECT_EQ(job.password, "") << c.what;
        }
    }
    Write(good);
    EXPECT_EQ(Load()[0].destination, "public/a\r\nDELE b");
    // With the file gone, loading gives an empty list rather than an error.
    std::remove(path.c_str());
    EXPECT_TRUE(Load().empty());
}

TEST_F(FerryTaskFileTest, FailedSaveLeavesTheOldFileStanding)
{
    AddJobs("ab");
    ASSERT_TRUE(queue.SaveTasks(File()));
    const std::string before = Contents(path);
    // A plain file where a folder should be makes the save fail, and the earlier file at path must
    // keep its bytes.
    const std::string blocked = dir.Path() + "/not-a-folder";
    std::ofstream(blocked) << "file";
    EXPECT_FALSE(queue.SaveTasks(wxString::FromUTF8(blocked + "/FerryTask.conf")));
    EXPECT_EQ(Contents(path), before);
}

// A writer killed at any moment leaves one whole version of the file: the
// old one or the new one, never a mix or a half.
TEST_F(FerryTaskFileTest, KilledWriterNeverLeavesAHalfFile)
{
    // The sizes differ so much that the loaded count shows which whole version survived; any other
    // count would mean a half-written file.
    std::vector<FerryTask> small(3, MakeJob("s"));
    std::vector<FerryTask> large(3000, MakeJob("l"));
    ASSERT_TRUE(FerryTaskFile::Save(File(), small));
    for (int round = 0; round < 5; ++round) {
        // The child saves forever, alternating sizes, and never returns into the test; only the
        // kill ends it.
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (int i = 0;; ++i)
                FerryTaskFile::Save(File(), i % 2 ? small : large);
        }
        // The delay grows each round, 3 ms, then 7, 11, 15 and 19, so the kill lands at different
        // points of a write.
        usleep(static_cast<useconds_t>(3000 + round * 4000));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        const size_t count = Load().size();
        EXPECT_TRUE(count == small.size() || count == large.size()) << count;
    }
}

TEST_F(FerryTaskFileTest, SaverWritesEveryChangeOfTheUnfinishedJobs)
{
    // A zero delay lets each change be written without waiting, and WaitUntilSaved lets the test
    // read the result.
    FerryTaskSaver saver(queue, File(), std::chrono::milliseconds(0));
    saver.Start();
    AddJobs("abc");
    saver.WaitUntilSaved();
    EXPECT_EQ(Load().size(), 3u);

    Complete();
    saver.WaitUntilSaved();
    EXPECT_EQ(Load().size(), 2u) << "a completed job leaves the file";

    // Row 1 is b, since the completed a still holds row 0 in the list though not in the file; only
    // c is left to save.
    queue.Remove({1});
    saver.WaitUntilSaved();
    const std::vector<FerryTask> left = Load();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file.GetFullName(), "c");
    EXPECT_FALSE(saver.LastWriteFailed());
}

// The worker's first byte and its rename wait for the file, not for the
// saver's delay.
TEST_F(FerryTaskFileTest, JobIsOnDiskWithItsNamesBeforeTheServerHearsThem)
{
    // With an hour's delay, any write seen before Stop is one the queue itself waited for.
    FerryTaskSaver saver(queue, File(), std::chrono::hours(1));
    saver.Start();
    AddJobs("a");
    const auto taken = queue.TakeNextJob();
    // The load right after shows the job and its upload name are already on disk when
    // WaitUntilStored returns.
    ASSERT_TRUE(queue.WaitUntilStored(taken->ticket, nullptr));
    ASSERT_EQ(Load().size(), 1u);
    EXPECT_EQ(Load()[0].upload, taken->task.upload);
    // The stored name is likewise in the file by the time RecordStoredAs returns.
    ASSERT_TRUE(queue.RecordStoredAs(taken->ticket, "a (2)"));
    EXPECT_EQ(Load()[0].storedAs, "a (2)");
    saver.Stop();

    FerryJobQueue restarted;
    // A job loaded from the file is already on disk, so waiting for it must never call the keeper.
    restarted.SetTaskFileKeeper([] { ADD_FAILURE() << "a stored job waits for nothing"; }, nullptr);
    ASSERT_EQ(restarted.LoadTasks(File()), 1u);
    const auto again = restarted.TakeNextJob();
    EXPECT_TRUE(again->uploadBegun);
    EXPECT_EQ(again->task.storedAs, "a (2)");
    EXPECT_TRUE(restarted.WaitUntilStored(again->ticket, nullptr));
}

TEST_F(FerryTaskFileTest, SaverGathersABurstOfChangesIntoOneWrite)
{
    FerryTaskSaver saver(queue, File(), std::chrono::hours(1));
    saver.Start();
    // 500 additions under an hour's delay produce no write until Stop, which writes what waits as
    // one write.
    AddJobs(std::string(500, 'x'));
    EXPECT_EQ(saver.WriteCount(), 0u);
    saver.Stop();
    EXPECT_EQ(saver.WriteCount(), 1u) << "stopping writes what waits, at once";
    EXPECT_EQ(Load().size(), 500u);
}

} // namespace

namespace {

// ReadableText keeps valid UTF-8 and reads each other byte as Latin-1, as with \xe9 becoming é;
// PercentEncoded escapes percent signs, spaces, newlines and every non-ASCII byte, so
// PercentDecoded restores the exact bytes, even an empty string.
TEST(FileNameBytesTest, InvalidBytesReadAsLatin1AndEveryByteSurvivesPercentEncoding)
{
    const struct {
        std::string bytes;
        const char* readable;  // UTF-8
        const char* encoded;
    } cases[] = {
        {"caf\xe9.jpg", "caf\xC3\xA9.jpg", "caf%E9.jpg"},
        {"caf\xC3\xA9 \xe9.jpg", "caf\xC3\xA9 \xC3\xA9.jpg", "caf%C3%A9%20%E9.jpg"},
        {"\xC3", "\xC3\x83", "%C3"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", "%ED%A0%80"},  // a surrogate is no character
        {"\xC0\xAF", "\xC3\x80\xC2\xAF", "%C0%AF"},                  // nor an overlong "/"
        {"100%/a\nb", "100%/a\nb", "100%25/a%0Ab"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableText(c.bytes), wxString::FromUTF8(c.readable)) << c.encoded;
        EXPECT_EQ(PercentEncoded(c.bytes), c.encoded);
        std::string back;
        EXPECT_TRUE(PercentDecoded(c.encoded, back));
        EXPECT_EQ(back, c.bytes) << c.encoded;
    }
    std::string ignored;
    // Decoding refuses a cut or non-hex escape, and any byte the encoder would have escaped, such
    // as a space or a raw Latin-1 byte.
    for (const char* damaged : {"%", "%E", "%G0", "a b", "caf\xe9"})
        EXPECT_FALSE(PercentDecoded(damaged, ignored)) << damaged;
}

} // namespace

// A Latin-1 name differs between its readable form and its bytes on disk, so the file keeps both:
// the readable name for older readers and the bytes for finding the file.
TEST_F(FerryTaskFileTest, FileNamedInLatin1KeepsItsBytesAndItsReadableNameAcrossARestart)
{
    const std::string bytes = dir.Path() + "/caf\xe9.jpg";
    std::ofstream(bytes, std::ios::binary) << "12345";
    FerryTask job = MakeJob("x");
    job.file.Assign(ReadableText(bytes));
    job.diskPath = bytes;
    queue.AddJob(job);
    ASSERT_TRUE(queue.SaveTasks(File()));
    wxFileConfig older(wxString(), wxString(), File(), wxString(), wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                       wxConvAuto());
    EXPECT_EQ(older.Read("/Task-0/FileName"), ReadableText(bytes)) << "older readers see the readable name";
    const std::vector<FerryTask> loaded = Load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].diskPath, bytes);
    // The readable name holds é as a real character, while diskPath keeps the original byte.
    EXPECT_EQ(loaded[0].file.GetFullName(), wxString::FromUTF8("caf\xC3\xA9.jpg"));
    EXPECT_EQ(loaded[0].size, 5u) << "found by its bytes";
    EXPECT_EQ(loaded[0].LocalPath(), bytes);

    // A damaged FileBytes is passed over: the file is then sought by its name.
    Write("[Info]\nTask_Num=1\n[Task-0]\nFileName=/data/a\nFileBytes=/data/%G\n");
    // A bad escape leaves diskPath empty, so the job falls back to FileName.
    EXPECT_EQ(Load().at(0).diskPath, "");
}
