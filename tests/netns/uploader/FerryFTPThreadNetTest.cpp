// The FTP worker against real servers in the simulated device's namespace:
// each case sets the server's behaviour, lets the worker upload one job and
// checks the job's status, the file on the server byte for byte and the
// conversation the server heard.
#include "tests/netns/uploader/UploadFixture.h"
#include "tests/shell/LogCapture.h"

namespace {

const auto* const toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

constexpr size_t FileSize = 300000;
constexpr size_t Partial = 100000;

enum class OnServer {
    Whole,  // the server holds the local file, byte for byte, under its final name
    Absent, // nothing under the final name: a failed job leaves no part there
};

// What an earlier attempt of the job left under its own upload name.
enum class Earlier { None, Partial, Garbage, Longer, Whole };

struct ServerCase {
    const char* what;
    std::string faults;      // ftpserver.py's fault file; "{up}" is the job's upload name
    Earlier earlier;
    std::string destination; // the remote path
    int status;
    OnServer remote;
    std::vector<std::string> heard;   // commands the server got, in this order ("{up}" as above)
    std::vector<std::string> unheard; // command prefixes it must not get
    std::string storedAs = "";        // the final path when it is not the destination
};

std::string Filled(std::string text, const std::string& upload)
{
    for (size_t at = text.find("{up}"); at != std::string::npos; at = text.find("{up}", at + upload.size()))
        text.replace(at, 4, upload);
    return text;
}

class FerryFTPThreadNetTest : public UploadFixture, public testing::Test {
protected:
    // The job joins the queue as a restart would find it when an earlier
    // attempt left something.
    uint64_t Prepare(const ServerCase& c, const FerryTask& job)
    {
        const std::string local = Local(job);
        if (c.earlier == Earlier::None) {
            const uint64_t id = Add(job);
            EXPECT_TRUE(server->SetFaults(c.faults.empty() ? "{}" : Filled(c.faults, JobOf(id).upload.utf8_string())));
            Commands();
            return id;
        }
        const uint64_t id = AddStored(job);
        const std::string upload = server->LocalPath(UploadPath(id));
        if (c.earlier == Earlier::Partial)
            WriteFile(upload, local.substr(0, Partial));
        else if (c.earlier == Earlier::Garbage)
            WriteFile(upload, std::string(Partial, 'g'));
        else if (c.earlier == Earlier::Longer)
            WriteFile(upload, std::string(FileSize + 10, 'L'));
        else
            WriteFile(upload, local);
        EXPECT_TRUE(server->SetFaults(c.faults.empty() ? "{}" : Filled(c.faults, JobOf(id).upload.utf8_string())));
        Commands();
        return id;
    }

    // Another's files stay in the folder beside ours, whole under
    // `storedAs`, or, where that is empty, the job failed and left its
    // hidden file whole; nothing else is there.
    void ExpectOursBesideOthers(uint64_t id, const FerryTask& job, const std::string& folder,
                                std::vector<std::string> others, const std::string& storedAs,
                                const std::vector<std::string>& heard)
    {
        if (storedAs.empty()) {
            EXPECT_EQ(FerryTask::Error, Status(id)) << Joined(heard);
            EXPECT_TRUE(Remote(UploadPath(id)) == Local(job)) << "the hidden file is kept whole";
            others.push_back(JobOf(id).upload.utf8_string());
        } else {
            EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
            EXPECT_TRUE(Remote(folder + "/" + storedAs) == Local(job));
            others.push_back(storedAs);
        }
        std::sort(others.begin(), others.end());
        EXPECT_EQ(others, Listing(folder));
    }

    // The server heard `wanted` in this order and nothing that begins with
    // one of `unheard`; "{up}" stands for `upload`.
    static void ExpectHeard(const std::vector<std::string>& heard, const std::vector<std::string>& wanted,
                            const std::vector<std::string>& unheard, const std::string& upload)
    {
        std::vector<std::string> lines;
        for (const std::string& line : wanted)
            lines.push_back(Filled(line, upload));
        EXPECT_TRUE(InOrder(heard, lines)) << Joined(heard);
        for (const std::string& prefix : unheard)
            EXPECT_FALSE(Contains(heard, Filled(prefix, upload))) << prefix << " in\n" << Joined(heard);
    }

    // Starts the worker on the job through a slow server and returns once
    // part of the file is under its hidden name.
    uint64_t BeginSlowly(const FerryTask& job, const std::string& faults = R"({"bytes_per_second": 4000000})")
    {
        EXPECT_TRUE(server->SetFaults(faults));
        const uint64_t id = Add(job);
        StartWorker();
        EXPECT_TRUE(WaitUntil([&] { return Remote(UploadPath(id)).size() > 300000; }));
        return id;
    }
};

TEST_F(FerryFTPThreadNetTest, ServerBehavioursDecideTheJobsOutcome)
{
    using S = FerryTask::Status;
    const std::string oversized = "211-" + std::string(70000, 'x') + "\\n211 end";
    const ServerCase cases[] = {
        {"plain upload under a hidden name, then renamed", "", Earlier::None, "public/a.bin", S::Completed,
         OnServer::Whole, {"OPTS UTF8 ON", "CWD public", "TYPE I", "PASV", "STOR {up}", "PASV", "NLST", "SIZE a.bin",
          "SIZE {up}", "RNFR {up}", "RNTO a.bin"}, {"REST", "TYPE A", "STOR a.bin", "CWD /"}},
        {"resume of the job's own partial upload, proven whole by the server's size", "", Earlier::Partial,
         "public/b.bin", S::Completed, OnServer::Whole,
         {"TYPE I", "SIZE {up}", "REST 100000", "PASV", "STOR {up}", "SIZE {up}", "NLST", "RNTO b.bin"},
         {"STOR b.bin"}},
        {"REST taken but ignored: the whole file again, no REST", R"({"replies": {"REST": "350 Restarting."}})",
         Earlier::Partial, "public/ri.bin", S::Completed, OnServer::Whole,
         {"REST 100000", "STOR {up}", "SIZE {up}", "STOR {up}", "RNTO ri.bin"}, {}},
        {"REST ignored and the whole file fails too", R"({"replies": {"REST": "350 Restarting."}, "cut_after": 250000})",
         Earlier::Partial, "public/rf.bin", S::Error, OnServer::Absent, {"REST 100000", "STOR {up}", "SIZE {up}",
          "STOR {up}"}, {"RNFR", "RNTO"}},
        {"own upload longer than the file: sent again whole", "", Earlier::Longer, "public/c.bin", S::Completed,
         OnServer::Whole, {"SIZE {up}", "STOR {up}", "RNTO c.bin"}, {"REST"}},
        {"own upload whole, killed before the rename: renamed only", "", Earlier::Whole, "public/w.bin",
         S::Completed, OnServer::Whole, {"SIZE {up}", "NLST", "RNFR {up}", "RNTO w.bin"}, {"STOR"}},
        {"missing folders made top-down", "", Earlier::None, "public/x/y/z/d.bin", S::Completed, OnServer::Whole,
         {"CWD public/x/y/z", "CWD public/x/y", "CWD public/x", "CWD public", "MKD x", "CWD x", "MKD y", "CWD y",
          "MKD z", "CWD z", "STOR {up}", "RNTO d.bin"},
         {}},
        {"names beyond ASCII", "", Earlier::None, "public/Grüße/東京 1.bin", S::Completed, OnServer::Whole,
         {"OPTS UTF8 ON", "MKD Grüße", "STOR {up}", "NLST", "RNTO 東京 1.bin"}, {}},
        {"final reply 451 after the data", R"({"final_reply": "451 Local error in processing."})", Earlier::None,
         "public/e.bin", S::Error, OnServer::Absent, {"STOR {up}"}, {"RNFR", "RNTO"}},
        {"REST refused: the whole file from 0", R"({"replies": {"REST": "502 Command not implemented."}})",
         Earlier::Garbage, "public/f.bin", S::Completed, OnServer::Whole, {"REST 100000", "STOR {up}"}, {}},
        {"SIZE with words after the number", R"({"replies": {"SIZE {up}": "213 100000 bytes"}})", Earlier::Partial,
         "public/sw.bin", S::Completed, OnServer::Whole, {"SIZE {up}", "REST 100000", "STOR {up}"}, {}},
        {"SIZE refused: the upload begins again", R"({"replies": {"SIZE {up}": "550 Not here."}})",
         Earlier::Partial, "public/g.bin", S::Completed, OnServer::Whole, {"SIZE {up}", "STOR {up}"}, {"REST"}},
        {"SIZE past 32 bits is not cut short", R"({"replies": {"SIZE {up}": "213 4294967396"}})", Earlier::Partial,
         "public/h.bin", S::Completed, OnServer::Whole, {"SIZE {up}", "STOR {up}"}, {"REST"}},
        {"SIZE unreadable", R"({"replies": {"SIZE {up}": "213 12abc"}})", Earlier::Partial, "public/i.bin", S::Error,
         OnServer::Absent, {"SIZE {up}"}, {"STOR", "REST"}},
        {"data connection cut mid-file", R"({"cut_after": 120000})", Earlier::None, "public/j.bin", S::Error,
         OnServer::Absent, {"STOR {up}"}, {"RNFR"}},
        {"disk full", R"({"disk_full_after": 120000})", Earlier::None, "public/k.bin", S::Error, OnServer::Absent,
         {"STOR {up}"}, {"RNFR"}},
        {"STOR refused", R"({"replies": {"STOR": "552 Exceeded storage allocation."}})", Earlier::Partial,
         "public/l.bin", S::Error, OnServer::Absent, {"STOR {up}"}, {"RNFR"}},
        {"PASV answer out of range", R"({"replies": {"PASV": "227 Entering Passive Mode (192,0,2,10,999,1)."}})",
         Earlier::None, "public/m.bin", S::Error, OnServer::Absent, {"PASV"}, {"STOR"}},
        {"PASV answer without numbers", R"({"replies": {"PASV": "227 Entering Passive Mode."}})", Earlier::None,
         "public/n.bin", S::Error, OnServer::Absent, {"PASV"}, {"STOR"}},
        {"oversized multi-line reply", R"({"replies": {"SIZE {up}": ")" + oversized + R"("}})", Earlier::Partial,
         "public/o.bin", S::Error, OnServer::Absent, {"SIZE {up}"}, {"STOR"}},
        {"reply that is no reply", R"({"replies": {"CWD": "hello there"}})", Earlier::None, "public/p.bin", S::Error,
         OnServer::Absent, {"CWD public"}, {"STOR"}},
        {"first folder missing", "", Earlier::None, "nope/q.bin", S::Error, OnServer::Absent, {}, {"MKD", "STOR"}},
        {"SIZE not implemented: resumed whole, the name proven free by MLST",
         R"({"replies": {"SIZE": "502 Not implemented."}})", Earlier::Partial, "public/ns.bin", S::Completed,
         OnServer::Whole, {"SIZE {up}", "STOR {up}", "NLST", "SIZE ns.bin", "MLST ns.bin", "RNFR {up}", "RNTO ns.bin"},
         {"REST"}},
        {"no NLST: the name chosen from LIST, proven free by SIZE", R"({"replies": {"NLST": "502 Not implemented."}})",
         Earlier::None, "public/nl.bin", S::Completed, OnServer::Whole,
         {"STOR {up}", "NLST", "LIST", "SIZE nl.bin", "RNTO nl.bin"}, {"MLST"}},
        {"no SIZE or MLST: a whole listing decides",
         R"({"replies": {"SIZE": "502 No.", "MLST": "502 No."}})", Earlier::None, "public/wl.bin", S::Completed,
         OnServer::Whole, {"STOR {up}", "NLST", "SIZE wl.bin", "MLST wl.bin", "RNTO wl.bin"}, {}},
        {"no listing: SIZE 550 proves the name free",
         R"({"replies": {"NLST": "502 No.", "LIST": "502 No."}})", Earlier::None, "public/sz.bin", S::Completed,
         OnServer::Whole, {"NLST", "LIST", "SIZE sz.bin", "RNTO sz.bin"}, {"MLST"}},
        {"no listing and no SIZE: MLST proves the name free",
         R"({"replies": {"NLST": "502 No.", "LIST": "502 No.", "SIZE": "502 No."}})", Earlier::None,
         "public/ml.bin", S::Completed, OnServer::Whole, {"SIZE ml.bin", "MLST ml.bin", "RNTO ml.bin"}, {}},
        {"a name that cannot be proven free is not taken",
         R"({"replies": {"NLST": "502 No.", "LIST": "502 No.", "SIZE": "502 No.", "MLST": "502 No."}})",
         Earlier::None, "public/s.bin", S::Error, OnServer::Absent, {"STOR {up}", "MLST s.bin"}, {"RNFR", "RNTO"}},
        {"a name the rename cannot take passes to the next", R"({"replies": {"RNTO t.bin": "553 Not allowed."}})",
         Earlier::None, "public/t.bin", S::Completed, OnServer::Whole,
         {"NLST", "RNTO t.bin", "RNFR {up}", "RNTO t (2).bin"}, {}, "public/t (2).bin"},
        {"a server that refuses every rename is not asked for ever", R"({"replies": {"RNTO": "553 Not allowed."}})",
         Earlier::None, "public/u.bin", S::Error, OnServer::Absent, {"RNTO u.bin", "RNTO u (2).bin", "RNTO u (3).bin"},
         {"RNTO u (4).bin"}},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.what);
        FerryTask job = Job(c.destination, FileSize);
        const std::string bytes = Local(job);
        const uint64_t id = Prepare(c, job);
        StartWorker();
        ASSERT_TRUE(WaitUntilSettled());
        StopWorker();
        const std::vector<std::string> heard = Commands();
        EXPECT_EQ(c.status, Status(id)) << Joined(heard);
        bool exists = false;
        const std::string after = Remote(c.storedAs.empty() ? c.destination : c.storedAs, &exists);
        if (c.remote == OnServer::Whole)
            EXPECT_TRUE(after == bytes) << "server holds " << after.size() << " bytes";
        else
            EXPECT_FALSE(exists) << "a part under the final name";
        ExpectHeard(heard, c.heard, c.unheard, JobOf(id).upload.utf8_string());
    }
}

// Pictures of two cameras share a date folder, and their names collide. No
// job appends to or overwrites a file it did not write, whatever its size:
// each finished upload gets the first free name.
TEST_F(FerryFTPThreadNetTest, FileUnderTheDestinationNameThatTheJobDidNotWriteIsNeverTouched)
{
    const std::string first = RandomBytes(FileSize, 77);
    const struct {
        const char* what;
        std::string foreign;
    } cases[] = {
        {"smaller, the job's own first bytes", ""},
        {"smaller", std::string(Partial, 'f')},
        {"as large", std::string(FileSize, 'f')},
        {"larger", std::string(FileSize + 1000, 'f')},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/foreign" + std::to_string(++n);
        const FerryTask job = Job(folder + "/IMG_0001.JPG", FileSize, 10 + n);
        const std::string foreign = c.foreign.empty() ? Local(job).substr(0, Partial) : c.foreign;
        std::filesystem::create_directories(server->LocalPath(folder));
        WriteFile(server->LocalPath(folder + "/IMG_0001.JPG"), foreign);
        const uint64_t id = Add(job);
        Commands();
        StartWorker();
        ASSERT_TRUE(WaitUntilSettled());
        StopWorker();
        const std::vector<std::string> heard = Commands();
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
        EXPECT_TRUE(Remote(folder + "/IMG_0001.JPG") == foreign) << "the foreign file was changed";
        EXPECT_TRUE(Remote(folder + "/IMG_0001 (2).JPG") == Local(job));
        EXPECT_EQ(JobOf(id).storedAs, "IMG_0001 (2).JPG");
        EXPECT_FALSE(Contains(heard, "REST")) << Joined(heard);
        EXPECT_FALSE(Contains(heard, "STOR IMG_0001.JPG")) << Joined(heard);
        EXPECT_FALSE(Contains(heard, "RNTO IMG_0001.JPG")) << Joined(heard);
        EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "NLST")) << "a listing just taken is not taken again";
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"IMG_0001 (2).JPG", "IMG_0001.JPG"}));
    }
}

// Listings that do not tell the whole truth: NLST in LIST's long form, and
// listings the server cuts after 50 names in a folder of 60. Where the
// server can be asked about the name itself, only its answer frees the
// name; where it cannot, only a whole listing decides. Another's file under
// the name stays as it was, and ours arrives whole under a free name, or
// the job fails with its hidden file kept.
TEST_F(FerryFTPThreadNetTest, ForeignFileThatTheListingDoesNotShowIsNeverReplaced)
{
    const std::string noAsking = R"("SIZE": "502 No.", "MLST": "502 No.")";
    const auto othersBytes = [](size_t i) { return RandomBytes(2000 + i, 100 + static_cast<unsigned>(i)); };
    const struct {
        const char* what;
        std::string faults;
        std::string foreign;     // the other's file in a folder that holds f000.jpg to f059.jpg beside it
        std::string destination; // our name
        std::string storedAs;    // where ours arrives; "" when the job fails
        std::vector<std::string> heard;
        std::vector<std::string> unheard;
    } cases[] = {
        {"NLST in long form: the lines read, SIZE proves the next name", R"({"nlst_long": true})", "x.jpg", "x.jpg",
         "x (2).jpg", {"NLST", "SIZE x (2).jpg", "RNTO x (2).jpg"}, {"SIZE x.jpg", "RNTO x.jpg"}},
        {"NLST in long form, no SIZE or MLST: the long lines decide",
         R"({"nlst_long": true, "replies": {)" + noAsking + "}}", "x.jpg", "x.jpg", "x (2).jpg",
         {"NLST", "MLST x (2).jpg", "RNTO x (2).jpg"}, {"RNTO x.jpg"}},
        {"NLST in long form, no SIZE or MLST: a name in other letter case is taken",
         R"({"nlst_long": true, "replies": {)" + noAsking + "}}", "X.JPG", "x.jpg", "x (2).jpg",
         {"RNTO x (2).jpg"}, {"RNTO x.jpg"}},
        {"listing cut: SIZE finds the name taken", R"({"listing_limit": 50})", "f055.jpg", "f055.jpg",
         "f055 (2).jpg", {"NLST", "SIZE f055.jpg", "SIZE f055 (2).jpg", "RNTO f055 (2).jpg"}, {"RNTO f055.jpg"}},
        {"listing cut, no SIZE: MLST finds the name taken",
         R"({"listing_limit": 50, "replies": {"SIZE": "502 No."}})", "f055.jpg", "f055.jpg", "f055 (2).jpg",
         {"NLST", "MLST f055.jpg", "MLST f055 (2).jpg", "RNTO f055 (2).jpg"}, {"RNTO f055.jpg"}},
        {"listing cut, no SIZE or MLST: no proof, no rename",
         R"({"listing_limit": 50, "replies": {)" + noAsking + "}}", "f055.jpg", "f055.jpg", "",
         {"NLST", "MLST f055.jpg"}, {"RNFR", "RNTO"}},
        {"LIST cut, no NLST, SIZE or MLST: no proof, no rename",
         R"({"listing_limit": 50, "replies": {"NLST": "502 No.", )" + noAsking + "}}", "f055.jpg", "f055.jpg", "",
         {"NLST", "LIST", "MLST f055.jpg"}, {"RNFR", "RNTO"}},
        {"whole listing, no SIZE or MLST: the listing decides", R"({"replies": {)" + noAsking + "}}", "f055.jpg",
         "f055.jpg", "f055 (2).jpg", {"NLST", "MLST f055 (2).jpg", "RNTO f055 (2).jpg"}, {"RNTO f055.jpg"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/hidden" + std::to_string(++n);
        std::filesystem::create_directories(server->LocalPath(folder));
        std::vector<std::string> others;
        for (int i = 0; i < 60; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.jpg", i);
            others.push_back(name);
        }
        if (std::find(others.begin(), others.end(), c.foreign) == others.end())
            others.push_back(c.foreign);
        for (size_t i = 0; i < others.size(); ++i)
            WriteFile(server->LocalPath(folder + "/" + others[i]), othersBytes(i));
        const FerryTask job = Job(folder + "/" + c.destination, FileSize, n);
        const uint64_t id = Add(job);
        ASSERT_TRUE(server->SetFaults(c.faults));
        const std::vector<std::string> heard = UploadAll();
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_TRUE(Remote(folder + "/" + others[i]) == othersBytes(i)) << others[i] << " was changed";
        ExpectOursBesideOthers(id, job, folder, others, c.storedAs, heard);
        ExpectHeard(heard, c.heard, c.unheard, JobOf(id).upload.utf8_string());
    }
    ASSERT_TRUE(server->SetFaults("{}"));
}

// A 550 means "permission denied" as well as "no such file": it frees a
// name only from a way of asking that was seen, in that folder, to describe
// the job's own hidden file. Where no way can, another's file under the
// name stays as it was and the job fails with its hidden file kept, and
// nothing is renamed or deleted; where one can, ours arrives under a free
// name.
TEST_F(FerryFTPThreadNetTest, NameIsFreedOnlyByAWayOfAskingSeenToTellInTheFolder)
{
    const struct {
        const char* what;
        bool uploadOnly;
        std::string faults;
        std::string name;     // ours, and another's file already there
        std::string storedAs; // where ours arrives; "" when the job fails
        std::vector<std::string> heard; // "{up}" is the job's upload name
        std::vector<std::string> unheard;
    } cases[] = {
        {"upload-only account: nothing tells", true, "{}", "keep.jpg", "",
         {"NLST", "LIST", "SIZE keep.jpg", "SIZE {up}", "MLST keep.jpg", "MLST {up}"}, {"RNFR", "RNTO", "DELE"}},
        {"upload-only account, a hidden name: nothing tells", true, "{}", ".keep.jpg", "",
         {"SIZE .keep.jpg", "SIZE {up}", "MLST .keep.jpg", "MLST {up}"}, {"NLST", "RNFR", "RNTO", "DELE"}},
        {"SIZE denied for every file, no MLST, a hidden name: nothing tells", false,
         R"({"replies": {"SIZE": "550 Permission denied.", "MLST": "502 No."}})", ".keep.jpg", "",
         {"SIZE .keep.jpg", "SIZE {up}", "MLST .keep.jpg"}, {"NLST", "RNFR", "RNTO", "DELE"}},
        {"SIZE denied for every file: MLST tells", false, R"({"replies": {"SIZE": "550 Permission denied."}})",
         ".keep.jpg", ".keep (2).jpg",
         {"SIZE .keep.jpg", "SIZE {up}", "MLST .keep.jpg", "MLST .keep (2).jpg", "MLST {up}", "RNTO .keep (2).jpg"},
         {"SIZE .keep (2).jpg"}},
        {"SIZE denied for every file, no MLST: a whole listing that shows ours tells", false,
         R"({"replies": {"SIZE": "550 Permission denied.", "MLST": "502 No."}})", "keep.jpg", "keep (2).jpg",
         {"NLST", "SIZE keep (2).jpg", "SIZE {up}", "MLST keep (2).jpg", "RNTO keep (2).jpg"}, {"SIZE keep.jpg"}},
        {"SIZE tells", false, "{}", ".keep.jpg", ".keep (2).jpg",
         {"SIZE .keep.jpg", "SIZE .keep (2).jpg", "SIZE {up}", "RNTO .keep (2).jpg"}, {"MLST"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/told" + std::to_string(++n);
        std::filesystem::create_directories(server->LocalPath(folder));
        const std::string others = RandomBytes(3000, 200 + static_cast<unsigned>(n));
        WriteFile(server->LocalPath(folder + "/" + c.name), others);
        FerryTask job = Job(folder + "/" + c.name, FileSize, n);
        if (c.uploadOnly)
            job.account = server->UploadOnlyUser();
        const uint64_t id = Add(job);
        ASSERT_TRUE(server->SetFaults(c.faults));
        LogCapture log;
        const std::vector<std::string> heard = UploadAll();
        wxLog::FlushActive();
        EXPECT_TRUE(Remote(folder + "/" + c.name) == others) << "another's file was changed";
        ExpectOursBesideOthers(id, job, folder, {c.name}, c.storedAs, heard);
        EXPECT_EQ(c.storedAs.empty(),
                  log.AnyContains("The server does not let this account see whether a file of that name exists."))
            << Joined(log.Messages());
        ExpectHeard(heard, c.heard, c.unheard, JobOf(id).upload.utf8_string());
    }
    ASSERT_TRUE(server->SetFaults("{}"));
}

// What a way of asking can tell is learnt once per folder and connection:
// one look at the job's own file in each folder, none for the next files,
// also when a worker of its own (as after a pause) takes each job on the
// kept login.
TEST_F(FerryFTPThreadNetTest, OwnFileIsLookedAtOncePerFolderAndConnection)
{
    const uint64_t ids[] = {Add(Job("public/once/a.bin", 2000, 1)), Add(Job("public/once/b.bin", 2000, 2)),
                            Add(Job("public/other/c.bin", 2000, 3)), Add(Job("public/once/d.bin", 2000, 4))};
    Commands();
    for (size_t i = 0; i < std::size(ids); ++i) {
        FerryFTPThread thread(queue, ftp);
        thread.UploadJob(*queue.TakeNextJob());
    }
    const std::vector<std::string> heard = Commands();
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "USER " + server->User())) << Joined(heard);
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
    for (uint64_t id : ids) {
        const std::string own = "SIZE " + JobOf(id).upload.utf8_string();
        const bool first = id == ids[0] || id == ids[2];
        EXPECT_EQ(first ? 1 : 0, std::count(heard.begin(), heard.end(), own)) << own << " in\n" << Joined(heard);
    }
}

TEST_F(FerryFTPThreadNetTest, TwoCamerasOneNameEveryFileWholeTheEarlierUntouched)
{
    const FerryTask a = Job("public/2026-12-12/IMG_0001.JPG", 100000, 1);
    const FerryTask b = Job("public/2026-12-12/IMG_0001.JPG", 250000, 2);
    const FerryTask c = Job("public/2026-12-12/IMG_0001.JPG", 1000, 3);
    const uint64_t ids[] = {Add(a), Add(b), Add(c)};
    Commands();
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Completed, Status(id));
    EXPECT_TRUE(Remote("public/2026-12-12/IMG_0001.JPG") == Local(a));
    EXPECT_TRUE(Remote("public/2026-12-12/IMG_0001 (2).JPG") == Local(b));
    EXPECT_TRUE(Remote("public/2026-12-12/IMG_0001 (3).JPG") == Local(c));
    EXPECT_EQ(Listing("public/2026-12-12").size(), 3u) << "no upload left under a hidden name";
    EXPECT_FALSE(Contains(Commands(), "REST"));
}

// A server that took REST but wrote from the first byte is found out by the
// size of the hidden file, and not asked to resume again on that login.
TEST_F(FerryFTPThreadNetTest, ServerThatIgnoresRestIsNotAskedToResumeAgain)
{
    const FerryTask a = Job("public/rest/a.bin", FileSize, 1);
    const FerryTask b = Job("public/rest/b.bin", FileSize, 2);
    const uint64_t ids[] = {AddStored(a), AddStored(b)};
    std::filesystem::create_directories(server->LocalPath("public/rest"));
    WriteFile(server->LocalPath(UploadPath(ids[0])), Local(a).substr(0, Partial));
    WriteFile(server->LocalPath(UploadPath(ids[1])), Local(b).substr(0, Partial));
    ASSERT_TRUE(server->SetFaults(R"({"replies": {"REST": "350 Restarting."}})"));
    Commands();
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    const std::vector<std::string> heard = Commands();
    EXPECT_EQ(FerryTask::Completed, Status(ids[0])) << Joined(heard);
    EXPECT_EQ(FerryTask::Completed, Status(ids[1])) << Joined(heard);
    EXPECT_TRUE(Remote("public/rest/a.bin") == Local(a));
    EXPECT_TRUE(Remote("public/rest/b.bin") == Local(b));
    EXPECT_EQ(1, std::count_if(heard.begin(), heard.end(), [](const std::string& l) { return l.rfind("REST", 0) == 0; }))
        << Joined(heard);
    EXPECT_EQ(Listing("public/rest"), (std::vector<std::string>{"a.bin", "b.bin"}));
}

// A local file that changes while it is sent does not get its name: the
// attempt fails, and Resume sends the file whole, not from what the changed
// attempt left.
TEST_F(FerryFTPThreadNetTest, FileChangedWhileSentIsNotRenamedAndResumeSendsItWhole)
{
    const size_t size = 6 * 1024 * 1024;
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"grew", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; }},
        {"shrank", [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
        {"rewritten at the same size",
         [](const std::string& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(10);
             file << "changed";
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/changed" + std::to_string(++n);
        const FerryTask job = Job(folder + "/c.bin", size, n);
        const uint64_t id = BeginSlowly(job);
        c.change(job.file.GetFullPath().ToStdString());
        ASSERT_TRUE(WaitUntilSettled());
        EXPECT_EQ(FerryTask::Error, Status(id));
        bool exists = true;
        Remote(folder + "/c.bin", &exists);
        EXPECT_FALSE(exists) << "a changed file was given its name";

        ASSERT_TRUE(server->SetFaults("{}"));
        Commands();
        ASSERT_EQ(1, queue.Resume({static_cast<int>(*queue.RowOf(id))}));
        ASSERT_TRUE(WaitUntilSettled());
        StopWorker();
        const std::vector<std::string> heard = Commands();
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
        EXPECT_TRUE(Remote(folder + "/c.bin") == Local(job));
        EXPECT_FALSE(Contains(heard, "REST")) << Joined(heard);
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"c.bin"}));
    }
}

// Each further file of one folder costs the data connection, the STOR, the
// proof that its name is free and the rename pair: the worker stays in the
// folder, and one listing of the folder serves to choose the names of them
// all.
TEST_F(FerryFTPThreadNetTest, FilesOfOneFolderCostFiveCommandsEach)
{
    constexpr int Files = 5;
    std::vector<uint64_t> ids;
    for (int i = 0; i < Files; ++i)
        ids.push_back(Add(Job("public/small/" + std::to_string(i) + ".bin", 2000, i)));
    const std::vector<std::string> heard = UploadAll();
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
    const auto first = std::find(heard.begin(), heard.end(), "RNTO 0.bin");
    ASSERT_NE(heard.end(), first) << Joined(heard);
    // A slow machine may see the listing age and take it again; that is
    // not a cost of each file.
    std::vector<std::string> rest;
    for (auto line = first + 1; line != heard.end(); ++line) {
        if (*line == "PASV" && line + 1 != heard.end() && line[1] == "NLST")
            ++line;
        else
            rest.push_back(line->substr(0, line->find(' ')));
    }
    std::vector<std::string> wanted;
    for (int i = 1; i < Files; ++i)
        wanted.insert(wanted.end(), {"PASV", "STOR", "SIZE", "RNFR", "RNTO"});
    wanted.push_back("QUIT");
    EXPECT_EQ(wanted, rest) << Joined(heard);
}

// A name that the kept listing shows taken is looked up again before a copy
// name is chosen: a file deleted meanwhile frees its name.
TEST_F(FerryFTPThreadNetTest, NameFreedSinceTheListingIsTakenAgain)
{
    const FerryTask first = Job("public/again/a.bin", 1000, 1);
    const FerryTask second = Job("public/again/a.bin", 2000, 2);
    const uint64_t ids[] = {Add(first), Add(second)};
    FerryFTPThread thread(queue, ftp);
    thread.UploadJob(*queue.TakeNextJob());
    ASSERT_TRUE(Remote("public/again/a.bin") == Local(first));
    std::filesystem::remove(server->LocalPath("public/again/a.bin"));
    Commands();
    thread.UploadJob(*queue.TakeNextJob());
    const std::vector<std::string> heard = Commands();
    EXPECT_EQ(FerryTask::Completed, Status(ids[0]));
    EXPECT_EQ(FerryTask::Completed, Status(ids[1]));
    EXPECT_TRUE(Remote("public/again/a.bin") == Local(second)) << Joined(heard);
    EXPECT_EQ(Listing("public/again"), (std::vector<std::string>{"a.bin"}));
    ftp.reset();
}

// A job killed after its rename and before the task file forgot it: the
// restart finds the file under the name it recorded and sends nothing again.
TEST_F(FerryFTPThreadNetTest, RestartAfterTheRenameSendsNothingAgain)
{
    FerryTask job = Job("public/done/IMG_0002.JPG", FileSize, 5);
    std::filesystem::create_directories(server->LocalPath("public/done"));
    WriteFile(server->LocalPath("public/done/IMG_0002.JPG"), std::string(FileSize, 'f'));
    WriteFile(server->LocalPath("public/done/IMG_0002 (2).JPG"), Local(job));
    job.storedAs = "IMG_0002 (2).JPG";
    const uint64_t id = AddStored(job);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    const std::vector<std::string> heard = Commands();
    EXPECT_EQ(FerryTask::Completed, Status(id));
    EXPECT_FALSE(Contains(heard, "STOR")) << Joined(heard);
    EXPECT_FALSE(Contains(heard, "RNFR")) << Joined(heard);
    EXPECT_EQ(Listing("public/done").size(), 2u);
}

// The local file edited in place: other bytes at its start, the same size,
// a later modification time.
void EditInPlace(const FerryTask& job, size_t bytes)
{
    const std::string path = job.file.GetFullPath().ToStdString();
    const auto before = std::filesystem::last_write_time(path);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.write(RandomBytes(bytes, 999).data(), static_cast<std::streamsize>(bytes));
    }
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
}

// A partial upload is resumed only from the version of the local file it was
// begun from: after a restart or a Pause, a file rewritten at the same size,
// or one whose version the task file does not tell, is sent again from its
// first byte, and the server ends with the file as it is now.
TEST_F(FerryFTPThreadNetTest, PartialIsResumedOnlyFromTheFileItWasBegunFrom)
{
    enum class Then { Restart, RestartFromOlderTaskFile, PauseAndResume };
    const struct {
        const char* what;
        Then then;
        bool edit;
        bool resumed;
    } cases[] = {
        {"restart, file untouched: resumed", Then::Restart, false, true},
        {"restart, file rewritten at the same size: sent whole", Then::Restart, true, false},
        {"restart from a task file that kept no version: sent whole", Then::RestartFromOlderTaskFile, false, false},
        {"pause and resume, file untouched: resumed", Then::PauseAndResume, false, true},
        {"pause, edit at the same size, resume: sent whole", Then::PauseAndResume, true, false},
    };
    // Large enough that the socket buffers cannot hold the rest when the
    // stop comes.
    const size_t size = 16 * 1024 * 1024;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/runs" + std::to_string(++n);
        const FerryTask job = Job(folder + "/e.bin", size, n);
        uint64_t id = BeginSlowly(job);
        if (c.then == Then::PauseAndResume) {
            ASSERT_EQ(1, queue.Pause({static_cast<int>(*queue.RowOf(id))}));
        }
        StopWorker();
        ASSERT_EQ(FerryTask::Paused, Status(id));
        ASSERT_TRUE(JobOf(id).uploadFrom.has_value()) << "the version is kept once the transfer began";
        if (c.edit)
            EditInPlace(job, 2 * 1024 * 1024);
        if (c.then == Then::Restart) {
            id = Restarted(id);
        } else if (c.then == Then::RestartFromOlderTaskFile) {
            FerryTask older = JobOf(id);
            older.uploadFrom.reset();
            id = Reload(older);
        } else {
            ASSERT_EQ(1, queue.Resume({static_cast<int>(*queue.RowOf(id))}));
        }
        ASSERT_TRUE(server->SetFaults("{}"));
        const std::vector<std::string> heard = UploadAll();
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
        EXPECT_TRUE(Remote(folder + "/e.bin") == Local(job)) << "the server holds neither version";
        const bool fromTheStart = Contains(heard, "STOR") && !Contains(heard, "REST");
        EXPECT_EQ(c.resumed, !fromTheStart) << Joined(heard);
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"e.bin"}));
    }
}

// A file that changed while it was sent leaves a hidden file of its full
// size that mixes two versions; a server that may not delete keeps it. The
// next start writes it again from the first byte and never renames it as it
// stands.
TEST_F(FerryFTPThreadNetTest, MixedHiddenFileThatCouldNotBeDeletedIsNeverRenamedAfterARestart)
{
    const size_t size = 6 * 1024 * 1024;
    const FerryTask job = Job("public/kept/m.bin", size, 7);
    const uint64_t id = BeginSlowly(job, R"({"bytes_per_second": 4000000, "replies": {"DELE": "550 Permission denied."}})");
    EditInPlace(job, 100);
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    ASSERT_EQ(FerryTask::Error, Status(id));
    ASSERT_EQ(Remote(UploadPath(id)).size(), size) << "the refused deletion left the mixed file whole in size";

    const uint64_t again = Restarted(id);
    ASSERT_TRUE(server->SetFaults("{}"));
    const std::vector<std::string> heard = UploadAll();
    EXPECT_EQ(FerryTask::Completed, Status(again)) << Joined(heard);
    EXPECT_TRUE(Remote("public/kept/m.bin") == Local(job)) << "a mixed file got the name";
    EXPECT_TRUE(InOrder(heard, {"STOR " + JobOf(again).upload.utf8_string(), "RNTO m.bin"})) << Joined(heard);
    EXPECT_FALSE(Contains(heard, "REST")) << Joined(heard);
}

// A kept login serves the job actually taken only when that job goes to the
// same server, port and account. The seam: jobs taken and uploaded one by
// one on this thread, with a Resume between the keeping and the taking.
TEST_F(FerryFTPThreadNetTest, KeptLoginNeverCarriesAJobToAnotherServerOrAccount)
{
    const struct {
        const char* what;
        std::function<void(FerryTask&)> change;
    } cases[] = {
        {"another account", [](FerryTask& job) { job.account = "v"; }},
        {"another port", [](FerryTask& job) { job.port = 2121; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "public/race" + std::to_string(++n);
        FerryTask other = Job(folder + "/other.bin", 1000, 1);
        c.change(other);
        const uint64_t failed = Add(other);
        queue.FailJob(queue.TakeNextJob()->ticket);
        const FerryTask a = Job(folder + "/a.bin", 1000, 2);
        const FerryTask next = Job(folder + "/next.bin", 1000, 3);
        const uint64_t ids[] = {Add(a), Add(next)};
        FerryFTPThread thread(queue, ftp);
        Commands();
        thread.UploadJob(*queue.TakeNextJob());
        ASSERT_NE(nullptr, ftp) << "kept for the next job of the same login";
        ASSERT_EQ(1, queue.Resume({static_cast<int>(*queue.RowOf(failed))}));
        const auto taken = queue.TakeNextJob();
        ASSERT_EQ(failed, taken->ticket.id);
        thread.UploadJob(*taken);
        thread.UploadJob(*queue.TakeNextJob());
        EXPECT_EQ(FerryTask::Completed, Status(ids[0]));
        EXPECT_EQ(FerryTask::Error, Status(failed)) << "stored under the kept login";
        EXPECT_EQ(FerryTask::Completed, Status(ids[1]));
        bool exists = true;
        Remote(folder + "/other.bin", &exists);
        EXPECT_FALSE(exists);
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"a.bin", "next.bin"})) << Joined(Commands(false));
        ftp.reset();
    }
}

// A write the data connection takes only in part is written again; once
// the rest went out and the server confirmed the file, the job is done.
TEST_F(FerryFTPThreadNetTest, ShortWriteThatIsRetriedStillCompletesTheJob)
{
    const size_t size = 24 * 1024 * 1024;
    ftp = std::make_unique<MyFTP>();
    ftp->SetTimeout(std::chrono::milliseconds(300));
    const FerryTask job = Job("public/stall.bin", size);
    ASSERT_TRUE(server->SetFaults(R"({"stall_after": 1000000, "stall_seconds": 1})"));
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    ASSERT_TRUE(server->SetFaults("{}"));
    EXPECT_EQ(FerryTask::Completed, Status(id));
    EXPECT_TRUE(Local(job) == Remote("public/stall.bin"));
}

TEST_F(FerryFTPThreadNetTest, ServerGoneMidFileLeavesTheJobInError)
{
    const FerryTask job = Job("public/gone.bin", FileSize);
    ASSERT_TRUE(server->SetFaults(R"({"gone_after": 120000})"));
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Error, Status(id));
    EXPECT_EQ(nullptr, ftp) << "a broken login is not kept";
}

TEST_F(FerryFTPThreadNetTest, JobsThatMustNotReachTheServerFailBeforeAnyCommand)
{
    // The server holds a file each bad job would overwrite or reach.
    const std::string kept = RandomBytes(5000, 9);
    WriteFile(server->LocalPath("public/keep.bin"), kept);
    FerryTask vanished = Job("public/keep.bin", FileSize);
    std::remove(vanished.file.GetFullPath().c_str());
    FerryTask unreadable = Job("public/keep.bin", FileSize);
    unreadable.file.Assign(local.Path());
    const char* const injected[] = {"public/keep.bin\r\nDELE keep.bin", "public/keep\n.bin", "public/ke\rep.bin"};
    std::vector<uint64_t> ids = {Add(vanished), Add(unreadable)};
    for (const char* destination : injected) {
        FerryTask job = Job("public/x.bin", 10);
        job.destination = destination;
        ids.push_back(Add(job));
    }
    FerryTask badAccount = Job("public/keep.bin", 10);
    badAccount.account = wxString("ferry\r\nDELE public/keep.bin");
    ids.push_back(Add(badAccount));
    FerryTask nulPassword = Job("public/keep.bin", 10);
    nulPassword.password = wxString("pw", 2) + wxUniChar(0) + "x";
    ids.push_back(Add(nulPassword));
    // Steps out of the folder on a server that takes a backslash for a step.
    FerryTask steppingOut = Job("public/x.bin", 10);
    steppingOut.upload = "..\\..\\keep.0123456789abcdef.part";
    ids.push_back(Add(steppingOut));
    Commands();
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Error, Status(id)) << "job " << id;
    const std::vector<std::string> heard = Commands();
    EXPECT_FALSE(Contains(heard, "STOR")) << Joined(heard);
    EXPECT_FALSE(Contains(heard, "DELE")) << Joined(heard);
    EXPECT_EQ(kept, Remote("public/keep.bin"));
}

TEST_F(FerryFTPThreadNetTest, RefusedConnectionOrLoginFailsTheJobAndTheQueueGoesOn)
{
    FerryTask closedPort = Job("public/1.bin", 100, 1);
    closedPort.port = 2121;
    FerryTask wrongPassword = Job("public/2.bin", 100, 2);
    wrongPassword.password = "not it";
    FerryTask noAddress = Job("public/3.bin", 100, 3);
    noAddress.ip = "";
    const FerryTask good = Job("public/4.bin", 100, 4);
    const uint64_t ids[] = {Add(closedPort), Add(wrongPassword), Add(noAddress), Add(good)};
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Error, Status(ids[0]));
    EXPECT_EQ(FerryTask::Error, Status(ids[1]));
    EXPECT_EQ(FerryTask::Error, Status(ids[2]));
    EXPECT_EQ(FerryTask::Completed, Status(ids[3]));
    EXPECT_EQ(Local(good), Remote("public/4.bin"));
}

TEST_F(FerryFTPThreadNetTest, EmptyLocalFileIsStoredAndCompleted)
{
    const FerryTask job = Job("public/empty.bin", 0);
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Completed, Status(id));
    bool exists = false;
    EXPECT_EQ("", Remote("public/empty.bin", &exists));
    EXPECT_TRUE(exists);
}

TEST_F(FerryFTPThreadNetTest, JobsOfOneLoginShareTheConnection)
{
    const FerryTask first = Job("public/one/1.bin", 5000, 1);
    const FerryTask second = Job("public/two/2.bin", 7000, 2);
    FerryTask stranger = Job("public/3.bin", 100, 3);
    stranger.account = "somebody-else";
    const uint64_t a = Add(first), b = Add(second), c = Add(stranger);
    Commands();
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Completed, Status(a));
    EXPECT_EQ(FerryTask::Completed, Status(b));
    EXPECT_EQ(FerryTask::Error, Status(c)) << "the server knows no such account";
    EXPECT_EQ(Local(first), Remote("public/one/1.bin"));
    EXPECT_EQ(Local(second), Remote("public/two/2.bin"));
    const std::vector<std::string> heard = Commands();
    // pyftpdlib's login lands in its root, which PWD names "/".
    EXPECT_TRUE(InOrder(heard, {"USER " + server->User(), "PWD", "RNTO 1.bin", "CWD /", "CWD public/two",
                                "MKD two", "RNTO 2.bin", "QUIT", "USER somebody-else"}))
        << Joined(heard);
    EXPECT_EQ(2, std::count_if(heard.begin(), heard.end(), [](const std::string& l) { return l.rfind("USER", 0) == 0; }))
        << Joined(heard);
}

// A destination is relative to the folder the login lands in, which is the
// server's root only where each account is shut into its own tree. Here
// the login lands in a folder below the root, and the root has folders of
// the same names: whichever way the folders change on one login, every
// file arrives below the login folder and the root's folders stay as they
// were. Where the server does not say where the login landed, or does not
// go back there, each change of folder starts from a new login rather than
// from a guessed "/" or from wherever the client was left.
TEST_F(FerryFTPThreadNetTest, FilesArriveBelowTheLoginFolderHoweverTheFoldersChange)
{
    const struct {
        const char* what;
        std::string loginFolder; // below the server's root
        std::string replies;     // ftpserver.py's scripted replies
        long logins;
    } cases[] = {
        {"PWD names the login folder", "/home/ferry", "{}", 1},
        {"PWD refused: a new login at each change of folder", "/home/refused", R"({"PWD": "550 No."})", 3},
        {"the way back refused: a new login at each change of folder", "/home/back",
         R"({"CWD /home/back": "550 No."})", 3},
        {"a quote in the login folder's name", "/home/fe\"rry", "{}", 1},
        // As one widely used server answers: read as "/home/", it would
        // send the files into /home/Public and /home/Other.
        {"PWD without its quote doubled: a new login at each change of folder", "/home/\"ferry",
         R"({"PWD": "257 \"/home/\"ferry\" is your current location"})", 3},
    };
    // Folders of the same names elsewhere, which no job names.
    const std::string roots[] = {"Public", "Other", "home/Public", "home/Other"};
    const std::string rootFile = RandomBytes(500, 42);
    for (const std::string& folder : roots) {
        std::filesystem::create_directories(server->LocalPath(folder));
        WriteFile(server->LocalPath(folder + "/root.jpg"), rootFile);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = c.loginFolder.substr(1);
        for (const std::string& folder : roots)
            std::filesystem::create_directories(server->LocalPath(home + "/" + folder));
        const FerryTask jobs[] = {Job("Public/n1.jpg", 3000, 1), Job("Other/n2.jpg", 4000, 2),
                                  Job("Public/n3.jpg", 5000, 3)};
        std::vector<uint64_t> ids;
        for (const FerryTask& job : jobs)
            ids.push_back(Add(job));
        std::string quoted = c.loginFolder;
        for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2))
            quoted.insert(at, "\\");
        ASSERT_TRUE(server->SetFaults(R"({"login_folder": ")" + quoted + R"(", "replies": )" + c.replies + "}"));
        const std::vector<std::string> heard = UploadAll();
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(FerryTask::Completed, Status(ids[i])) << Joined(heard);
            EXPECT_TRUE(Remote(home + "/" + jobs[i].destination.utf8_string()) == Local(jobs[i]))
                << jobs[i].destination.utf8_string() << " is not below the login folder\n" << Joined(heard);
        }
        EXPECT_EQ(Listing(home + "/Public"), (std::vector<std::string>{"n1.jpg", "n3.jpg"}));
        EXPECT_EQ(Listing(home + "/Other"), (std::vector<std::string>{"n2.jpg"}));
        for (const std::string& folder : roots) {
            EXPECT_EQ(Listing(folder), (std::vector<std::string>{"root.jpg"})) << folder << " at the root";
            EXPECT_TRUE(Remote(folder + "/root.jpg") == rootFile) << folder << " at the root";
        }
        const long logins = std::count(heard.begin(), heard.end(), "USER " + server->User());
        EXPECT_EQ(c.logins, logins) << Joined(heard);
        EXPECT_EQ(logins, std::count(heard.begin(), heard.end(), "PWD")) << "one PWD per login\n" << Joined(heard);
    }
    ASSERT_TRUE(server->SetFaults("{}"));
}

// A kept login can die between two files (the device restarts, the link
// drops), which shows only when the next job's first command gets no
// reply. The job then logs in again and goes on, whether it stays in the
// folder or changes it: none is left in Error, and every file arrives once,
// where its job named.
TEST_F(FerryFTPThreadNetTest, KeptLoginLostBetweenFilesIsReplacedAndTheJobGoesOn)
{
    const FerryTask jobs[] = {Job("Public/r1.jpg", 3000, 1), Job("Public/r2.jpg", 4000, 2),
                              Job("Other/r3.jpg", 5000, 3), Job("Public/r4.jpg", 6000, 4)};
    for (const char* share : {"Public", "Other"})
        std::filesystem::create_directories(server->LocalPath(share));
    std::vector<uint64_t> ids;
    for (const FerryTask& job : jobs)
        ids.push_back(Add(job));
    ASSERT_TRUE(server->SetFaults(R"({"reset_after_rename": true})"));
    const std::vector<std::string> heard = UploadAll();
    ASSERT_TRUE(server->SetFaults("{}"));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(FerryTask::Completed, Status(ids[i])) << jobs[i].destination.utf8_string() << "\n" << Joined(heard);
        EXPECT_TRUE(Remote(jobs[i].destination.utf8_string()) == Local(jobs[i])) << jobs[i].destination.utf8_string();
    }
    EXPECT_EQ(Listing("Public"), (std::vector<std::string>{"r1.jpg", "r2.jpg", "r4.jpg"}));
    EXPECT_EQ(Listing("Other"), (std::vector<std::string>{"r3.jpg"}));
    EXPECT_EQ(4, std::count(heard.begin(), heard.end(), "USER " + server->User())) << "one login per job\n"
                                                                                    << Joined(heard);
}

TEST_F(FerryFTPThreadNetTest, StopLeavesTheJobPausedAndTheNextWorkerResumesIt)
{
    // Large enough that the socket buffers cannot hold the rest when the
    // stop comes.
    const size_t size = 8 * 1024 * 1024;
    ftp = std::make_unique<MyFTP>();
    ftp->SetTimeout(std::chrono::hours(1));
    const FerryTask job = Job("public/slow.bin", size);
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 2000000})"));
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntil([&] { return Remote(UploadPath(id)).size() >= 300000; }));
    const auto stopAsked = std::chrono::steady_clock::now();
    StopWorker();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(30)) << "the stop waited for the server";
    EXPECT_EQ(FerryTask::Paused, Status(id));
    const size_t onServer = Remote(UploadPath(id)).size();
    EXPECT_LT(onServer, size);
    bool exists = true;
    Remote("public/slow.bin", &exists);
    EXPECT_FALSE(exists) << "a part under the final name";

    ASSERT_TRUE(server->SetFaults("{}"));
    Commands();
    ASSERT_EQ(1, queue.Resume({static_cast<int>(*queue.RowOf(id))}));
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Completed, Status(id));
    EXPECT_TRUE(Local(job) == Remote("public/slow.bin"));
    // The server may still have drained its buffers after the stop.
    const std::vector<std::string> heard = Commands();
    const auto rest = std::find_if(heard.begin(), heard.end(), [](const std::string& l) { return l.rfind("REST ", 0) == 0; });
    ASSERT_NE(heard.end(), rest) << Joined(heard);
    EXPECT_GE(std::stoull(rest->substr(5)), onServer);
}

TEST_F(FerryFTPThreadNetTest, StopIsNotHeldUpByAServerThatNoLongerAnswers)
{
    // The client would wait an hour for the reply: the stop must not.
    ftp = std::make_unique<MyFTP>();
    ftp->SetTimeout(std::chrono::hours(1));
    const FerryTask job = Job("public/stall.bin", 1000);
    ASSERT_TRUE(server->SetFaults(R"({"silent": ["NLST"]})"));
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntil([&] { return Contains(server->CommandLog(), "NLST"); }));
    const auto stopAsked = std::chrono::steady_clock::now();
    StopWorker();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(30));
    EXPECT_EQ(FerryTask::Paused, Status(id));
}

TEST_F(FerryFTPThreadNetTest, KeptLoginThatTheServerDroppedIsMadeAnew)
{
    // A login kept from an earlier worker; the server restarts meanwhile.
    ftp = std::make_unique<MyFTP>();
    ftp->SetUser(server->User());
    ftp->SetPassword(server->Password());
    ASSERT_TRUE(ftp->Connect(server->Address(), server->Port()));
    ASSERT_TRUE(server->Start());
    const FerryTask job = Job("public/again.bin", 3000);
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Completed, Status(id));
    EXPECT_TRUE(Local(job) == Remote("public/again.bin"));
}

TEST_F(FerryFTPThreadNetTest, PauseRemoveAndResumeDuringTransfers)
{
    ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 2000000})"));
    const FerryTask paused = Job("public/p.bin", 6 * 1024 * 1024, 1);
    const FerryTask removed = Job("public/r.bin", 6 * 1024 * 1024, 2);
    const FerryTask last = Job("public/l.bin", 20000, 3);
    const uint64_t p = Add(paused), r = Add(removed), l = Add(last);
    StartWorker();
    ASSERT_TRUE(WaitUntil([&] { return Remote(UploadPath(p)).size() > 200000; }));
    EXPECT_EQ(1, queue.Pause({static_cast<int>(*queue.RowOf(p))}));
    ASSERT_TRUE(WaitUntil([&] { return Remote(UploadPath(r)).size() > 200000; }));
    EXPECT_EQ(1, queue.Remove({static_cast<int>(*queue.RowOf(r))}));
    ASSERT_TRUE(WaitUntil([&] { return Status(l) == FerryTask::Completed; }));
    EXPECT_EQ(FerryTask::Paused, Status(p));
    EXPECT_EQ(-1, Status(r));
    ASSERT_TRUE(server->SetFaults("{}"));
    EXPECT_EQ(1, queue.Resume({static_cast<int>(*queue.RowOf(p))}));
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Completed, Status(p));
    EXPECT_TRUE(Local(paused) == Remote("public/p.bin"));
    EXPECT_TRUE(Local(last) == Remote("public/l.bin"));
}

} // namespace
