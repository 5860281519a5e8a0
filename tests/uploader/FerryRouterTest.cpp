/*
 * Tests FerryRouter, which turns each dropped path into FerryTask jobs in a FerryJobQueue. The
 * destination comes from the file's kind by GetMediaKind, the drop's share list, tags from a
 * MediaTagReader, and the date from a settable clock. Loose files go to a share picked by kind or
 * to public. A folder drop copies its tree under the chosen share and a dated folder, and control
 * characters in names become '_'. Further tests cover a stop callback, Latin-1 file names, and
 * taking a cut-off drop up again from the progress an AddFileList keeps.
 */
#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRouter.h"
#include "uploader/GetMediaKind.h"
#include "uploader/MediaTagReader.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Answers by file name alone from the tags map, giving empty tags for unknown names. It counts
// each read, so a test can show that no tags were read.
class FakeTags : public MediaTagReader {
public:
    MediaTags Read(const wxString& path) override
    {
        ++reads;
        const auto found = tags.find(wxFileName(path).GetFullName());
        return found == tags.end() ? MediaTags{} : found->second;
    }
    std::map<wxString, MediaTags> tags;
    int reads = 0;
};

// The month defaults to May of 2012, so Day(31) is the 2012-05-31 dated folder seen in the
// expected destinations.
wxDateTime Day(int day, wxDateTime::Month month = wxDateTime::May)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, 2012);
}

class FerryRouterTest : public ::testing::Test {
protected:
    // The clock returns the clock field, and the worker starter only counts its calls. Dates stay
    // fixed, and no upload work starts during a test.
    FerryRouterTest() : router(queue, tags)
    {
        router.SetClock([this] { return clock; });
        router.SetWorkerStarter([this] { ++workerStarts; });
        login.account = "ferry";
        login.password = "pässword";
        login.ip = "10.0.0.2";
        login.mac = "00:11:22:33:44:55";
        login.port = 2121;
    }

    // A loose drop with the fixture's login. By default its share list names only a writable
    // public share.
    AddFileItem Drop(std::vector<wxString> names, std::vector<wxString> shares = {"public,rw"})
    {
        AddFileItem drop;
        for (const wxString& name : names)
            drop.paths.Add(name);
        drop.login = login;
        drop.shareList = std::move(shares);
        return drop;
    }

    // Setting share and dirChosen is what makes the router keep the folder tree under the chosen
    // share.
    AddFileItem FolderDrop(std::vector<wxString> names, const wxString& share)
    {
        AddFileItem drop = Drop(std::move(names));
        drop.share = share;
        drop.dirChosen = true;
        return drop;
    }

    // Lists the destinations in queue row order, which is the order the router added the jobs.
    std::vector<wxString> Destinations() const
    {
        std::vector<wxString> all;
        for (size_t row = 0; row < queue.Count(); ++row)
            all.push_back(queue.GetJob(row)->destination);
        return all;
    }

    // Creates parent folders as needed and returns the path read as UTF-8.
    wxString Make(const std::string& relative, const std::string& content = "x")
    {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
        return wxString::FromUTF8(path.string());
    }

    wxString Folder(const std::string& relative)
    {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path);
        return wxString::FromUTF8(path.string());
    }

    wxLogNull quiet;
    TempDir dir{"ferry-router"};
    FerryJobQueue queue;
    FakeTags tags;
    FerryRouter router;
    FerryLogin login;
    wxDateTime clock = Day(31);
    int workerStarts = 0;
};

TEST(GetMediaKindTest, KindsByLowerCasedExtensionInListOrder)
{
    const std::pair<const char*, int> cases[] = {
        {"/x/a.torrent", MediaKindTorrent}, {"/x/Photo.JPG", MediaKindImage}, {"/x/a.jpeg", MediaKindImage},
        {"/x/a.mp1", MediaKindAudio},       {"/x/a.3gp", MediaKindAudio},     {"/x/a.mpeg2", MediaKindVideo},
        {"/x/a.MP2", MediaKindVideo},       {"/x/README", MediaKindOther},    {"/x/a.pdf", MediaKindOther},
        {"/x/", MediaKindNone},
    };
    // Extensions are lower-cased first, so ".JPG" counts as image and ".MP2" as video. A name with
    // no extension, or an unknown one, is Other, and a path ending in '/' names no file and gives
    // None.
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(GetMediaKind(wxFileName(path)), kind) << path;
}

TEST_F(FerryRouterTest, LooseFilesGoByKindSharesAndTags)
{
    // Torrents always go to admin/download/torrent. Images and videos get a dated folder. Audio is
    // filed by artist, then album, with an empty tag skipped. A kind with no matching share goes
    // to public. The tag cases show that "/", a backslash, CR, LF and NUL each become '_'. A tag
    // that is just "." or ".." has each dot replaced, so ".." gives "__". Other dotted tags such
    // as "..." or ".38 Special" stay as they are.
    struct Case {
        const char* file;
        std::vector<wxString> shares;
        MediaTags tags;
        const char* destination;
    } cases[] = {
        {"x.torrent", {"public,rw"}, {}, "admin/download/torrent/x.torrent"},
        {"Photo.JPG", {"public,rw", "myphotos,r"}, {}, "photo/2012-05-31/Photo.JPG"},
        {"a.jpg", {"Photo,rw"}, {}, "public/2012-05-31/a.jpg"},
        {"b.mkv", {"video,rw"}, {}, "video/2012-05-31/b.mkv"},
        {"b.mkv", {"public,rw"}, {}, "public/2012-05-31/b.mkv"},
        {"c.3gp", {"music,rw", "video,rw"}, {}, "music/c.3gp"},
        {"c.mp3", {"music,rw"}, {"AC/DC", ""}, "music/AC_DC/c.mp3"},
        {"c.mp3", {"public,rw"}, {"AC/DC", ""}, "public/AC_DC/c.mp3"},
        {"c.mp3", {"music,rw"}, {"Artist", "Album"}, "music/Artist/Album/c.mp3"},
        {"c.mp3", {"music,rw"}, {"", "Album"}, "music/Album/c.mp3"},
        {"c.mp3", {"music,rw"}, {"..", "../.."}, "music/__/.._../c.mp3"},
        {"c.mp3", {"music,rw"}, {".38 Special", "."}, "music/.38 Special/_/c.mp3"},
        {"c.mp3", {"music,rw"}, {"...", "a\\b"}, "music/.../a_b/c.mp3"},
        {"c.mp3", {"music,rw"}, {"x\r\nDELE y", wxString("z\0w", 3)}, "music/x__DELE y/z_w/c.mp3"},
        {"d.pdf", {"music,rw"}, {}, "public/2012-05-31/d.pdf"},
        {"README", {}, {}, "public/2012-05-31/README"},
        {"bad\r\nname.txt", {}, {}, "public/2012-05-31/bad__name.txt"},
    };
    for (const Case& c : cases) {
        // Each case gets its own queue and router, so every queue holds exactly one job. The
        // shared tag reader is reset each round.
        FerryJobQueue jobs;
        FerryRouter route(jobs, tags);
        route.SetClock([this] { return clock; });
        // Only c.mp3 and c.3gp get the case's tags; every other name reads as untagged.
        tags.tags = {{"c.mp3", c.tags}, {"c.3gp", c.tags}};
        route.AddFiles(Drop({wxString("/drop/") + c.file}, c.shares));
        ASSERT_EQ(jobs.Count(), 1u) << c.file;
        EXPECT_EQ(jobs.GetJob(0)->destination, c.destination) << c.file;
    }
}

TEST_F(FerryRouterTest, JobsCarryTheLoginAndTheFileAsDropped)
{
    // The five bytes written here are what the job's size is checked against.
    const wxString file = Make("notes.txt", "12345");
    router.AddFiles(Drop({file}));
    const FerryTask job = *queue.GetJob(0);
    EXPECT_EQ(job.account, "ferry");
    EXPECT_EQ(job.password, "pässword");
    EXPECT_EQ(job.ip, "10.0.0.2");
    EXPECT_EQ(job.mac, "00:11:22:33:44:55");
    EXPECT_EQ(job.port, 2121);
    EXPECT_EQ(job.file.GetFullPath(), file);
    EXPECT_EQ(job.size, 5u);
    EXPECT_EQ(job.status, FerryTask::Queued);
    // Adding a job sets the queue's today from the clock and starts the worker once.
    EXPECT_EQ(queue.GetToday(), Day(31));
    EXPECT_EQ(workerStarts, 1);
}

TEST_F(FerryRouterTest, FolderDropKeepsTheTreeUnderADatedFolderOfTheChosenShare)
{
    const wxString trip = Folder("Pics/Trip");
    Make("Pics/Trip/day1/a.jpg");
    Make("Pics/Trip/day1/deeper/b.mp3");
    Make("Pics/Trip/.hidden");
    Folder("Pics/Trip/empty");
    const wxString loose = Make("Pics/b.mp3");
    // The trailing '/' still gives "Trip" as the folder's name. The hidden file is kept, the empty
    // folder makes no job, and the loose file lands directly under the dated folder. The tree's
    // files come out sorted by path.
    router.AddFiles(FolderDrop({trip + "/", loose}, "Media"));
    const std::vector<wxString> expected = {
        "Media/2012-05-31/Trip/.hidden",
        "Media/2012-05-31/Trip/day1/a.jpg",
        "Media/2012-05-31/Trip/day1/deeper/b.mp3",
        "Media/2012-05-31/b.mp3",
    };
    EXPECT_EQ(Destinations(), expected);
    EXPECT_EQ(tags.reads, 0) << "a folder drop reads no tags";
}

TEST_F(FerryRouterTest, FolderDropSkipsLinkLoopsAndSpecialFilesAndCleansOnlyControlCharacters)
{
    const wxString root = Folder("Loop");
    Make("Loop/ok.txt");
    Make("Loop/line\nbreak/x.txt");
    Make("Loop/back\\slash/y.txt");
    // A link back to Loop itself would make listing endless if followed. The pipe must be skipped
    // as a special file.
    fs::create_directory_symlink(dir.Path() + "/Loop", dir.Path() + "/Loop/again");
    ASSERT_EQ(mkfifo((dir.Path() + "/Loop/pipe").c_str(), 0600), 0);
    // CR and LF in the share become '_'. In folder names a newline becomes '_' while a backslash
    // is kept.
    router.AddFiles(FolderDrop({root}, "share\r\nDELE x"));
    const std::vector<wxString> expected = {
        "share__DELE x/2012-05-31/Loop/back\\slash/y.txt",
        "share__DELE x/2012-05-31/Loop/line_break/x.txt",
        "share__DELE x/2012-05-31/Loop/ok.txt",
    };
    EXPECT_EQ(Destinations(), expected);
}

// Older disks and cameras name files in Latin-1: the job opens the file by
// its bytes and names it by their readable form.
TEST_F(FerryRouterTest, FileNamedInLatin1IsFoundByItsBytesAndNamedReadably)
{
    const wxString root = Folder("Cam");
    Make("Cam/b.jpg", "bb");
    const std::string latin1 = dir.Path() + "/Cam/caf\xe9.jpg";
    std::ofstream(latin1) << "12345";
    router.AddFiles(FolderDrop({root}, "Media"));
    ASSERT_EQ(queue.Count(), 2u);
    const FerryTask plain = *queue.GetJob(0);
    const FerryTask named = *queue.GetJob(1);
    // A name that reads as UTF-8 leaves diskPath empty. Only the Latin-1-named job keeps its raw
    // bytes there for opening.
    EXPECT_EQ(plain.diskPath, "");
    EXPECT_EQ(plain.size, 2u);
    EXPECT_EQ(named.destination, wxString::FromUTF8("Media/2012-05-31/Cam/caf\xC3\xA9.jpg"));
    EXPECT_EQ(named.file.GetFullName(), wxString::FromUTF8("caf\xC3\xA9.jpg"));
    EXPECT_EQ(named.diskPath, latin1);
    EXPECT_EQ(named.size, 5u);
    EXPECT_EQ(queue.GetRow(1)->name, wxString::FromUTF8("caf\xC3\xA9.jpg"));
}

TEST_F(FerryRouterTest, EachJobTakesTheDateWhenItIsMade)
{
    tags.tags = {{"c.mp3", {"Band", ""}}};
    int calls = 0;
    // The first clock call gives May 31 and every later call June 1. So only a.jpg takes the first
    // date, and the queue's today ends at the last value. c.mp3 finds no music share, so it goes
    // to public by its artist tag, with no date.
    router.SetClock([&calls] { return ++calls == 1 ? Day(31) : Day(1, wxDateTime::Jun); });
    router.AddFiles(Drop({"/drop/a.jpg", "/drop/b.jpg", "/drop/c.mp3"}, {"photo,rw"}));
    const std::vector<wxString> expected = {"photo/2012-05-31/a.jpg", "photo/2012-06-01/b.jpg", "public/Band/c.mp3"};
    EXPECT_EQ(Destinations(), expected);
    EXPECT_EQ(queue.GetToday(), Day(1, wxDateTime::Jun));
}

TEST_F(FerryRouterTest, AStopIsSeenBetweenFilesAndAmidTheListingOfAFolder)
{
    // A stop that answers true at once queues nothing from a loose drop.
    router.AddFiles(Drop({"/drop/a.jpg", "/drop/b.jpg"}), [] { return true; });
    EXPECT_EQ(queue.Count(), 0u);

    const wxString big = Folder("Big");
    for (int i = 0; i < 300; ++i)
        Make("Big/sub" + std::to_string(i % 7) + "/f" + std::to_string(i));
    int asked = 0;
    EXPECT_FALSE(router.AddFiles(FolderDrop({big}, "public"), [&asked] { return ++asked >= 10; }));
    EXPECT_EQ(asked, 10) << "the listing stops at once, not after the whole tree";
    // The folder's jobs are only queued after its listing, so a stop during the listing leaves the
    // queue empty.
    EXPECT_EQ(queue.Count(), 0u);
}

// Routing cut short after any number of jobs and taken up again, after a
// restart, from the progress the drop list kept gives every job once, in the
// same order; also where two files of a folder share one readable name, and
// where names hold a backslash, which the task file must not read as an
// escape.
TEST_F(FerryRouterTest, ADropTakenUpAgainGoesOnWhereItStopped)
{
    const wxString first = Folder("Pics/Trip");
    for (const char* file : {"a.jpg", "a\\b.jpg", "aa.jpg", "ab.jpg", "caf\xc3\xa9.jpg", "caf\xe9.jpg", "day1/b.jpg",
                             "day1/c.jpg", "day\\2/d.jpg", "day\\n/e.jpg"})
        Make(std::string("Pics/Trip/") + file);
    const wxString loose = Make("Pics/notes.txt");
    const wxString second = Folder("Pics/Home");
    Make("Pics/Home/e.jpg");
    const AddFileItem drops[] = {
        FolderDrop({first, loose, second}, "Media"),
        Drop({"/drop/a.jpg", "/drop/b.mkv", "/drop/c.pdf"}, {"photo,rw", "video,rw"}),
    };
    for (const AddFileItem& drop : drops) {
        // Each job by its destination and the bytes of the file it sends.
        const auto destinations = [](const FerryJobQueue& jobs) {
            std::vector<std::string> all;
            for (size_t row = 0; row < jobs.Count(); ++row) {
                const FerryTask job = *jobs.GetJob(row);
                all.push_back(job.destination.utf8_string() + " <- " + job.LocalPath());
            }
            return all;
        };
        FerryJobQueue whole;
        // Routing the drop whole, with no stop, gives the expected order that every cut-and-resume
        // run must reproduce.
        FerryRouter(whole, tags).AddFiles(drop);
        const std::vector<std::string> expected = destinations(whole);
        ASSERT_GE(expected.size(), 3u);
        for (size_t cut = 0; cut <= expected.size(); ++cut) {
            FerryJobQueue jobs;
            FerryRouter route(jobs, tags);
            AddFileList list;
            route.KeepProgressIn(list);
            list.Append(drop);
            // The stop fires once the queue holds cut jobs. AddFiles reports completion only when
            // cut equals the full count.
            const bool done = route.AddFiles(*list.CopyFirst({}), [&] { return jobs.Count() >= cut; });
            EXPECT_EQ(done, cut == expected.size()) << cut;
            // Formatting the pending drops and parsing them back stands for the save and reload of
            // a restart. The drop is left out once it is fully routed.
            const std::string stored = FerryPendingDrops::Format(list.Pending());
            const std::vector<AddFileItem> left = FerryPendingDrops::Read(IniGroups::Parse(stored));
            if (!left.empty())
                route.AddFiles(left.front());
            EXPECT_EQ(destinations(jobs), expected) << "cut after " << cut;
        }
    }
}

} // namespace
