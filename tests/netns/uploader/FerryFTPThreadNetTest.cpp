// The FTP worker against real servers in the simulated device's namespace:
// each case sets the server's behaviour, lets the worker upload one job and
// checks the job's status, the file on the server byte for byte and the
// conversation the server heard.
#include "tests/netns/uploader/UploadFixture.h"

namespace {

const auto* const toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

constexpr size_t FileSize = 300000;
constexpr size_t Partial = 100000;

enum class OnServer {
    Whole,     // the server holds the local file, byte for byte
    Untouched, // the server's file is what it was before the job
    Absent,    // no file on the server
    Any,       // not examined (the server may hold a part)
};

struct ServerCase {
    const char* what;
    std::string faults;      // ftpserver.py's fault file
    std::string before;      // "", "partial", "garbage", "larger": the remote file before the job
    std::string destination; // the remote path
    int status;
    OnServer remote;
    std::vector<std::string> heard;  // commands the server got, in this order
    std::vector<std::string> unheard; // command prefixes it must not get
};

class FerryFTPThreadNetTest : public UploadFixture, public testing::Test {
protected:
    void Prepare(const ServerCase& c, const std::string& local, const std::string& remotePath)
    {
        ASSERT_TRUE(server->SetFaults("{}"));
        if (c.before == "partial")
            WriteFile(server->LocalPath(remotePath), local.substr(0, Partial));
        else if (c.before == "garbage")
            WriteFile(server->LocalPath(remotePath), std::string(Partial, 'g'));
        else if (c.before == "larger")
            WriteFile(server->LocalPath(remotePath), std::string(FileSize + 10, 'L'));
        else
            std::remove(server->LocalPath(remotePath).c_str());
        ASSERT_TRUE(server->SetFaults(c.faults.empty() ? "{}" : c.faults));
        Commands();
    }
};

TEST_F(FerryFTPThreadNetTest, ServerBehavioursDecideTheJobsOutcome)
{
    using S = FerryTask::Status;
    const std::string oversized = "211-" + std::string(70000, 'x') + "\\n211 end";
    const ServerCase cases[] = {
        {"plain upload", "", "", "public/a.bin", S::Completed, OnServer::Whole,
         {"OPTS UTF8 ON", "CWD public", "TYPE I", "SIZE a.bin", "PASV", "STOR a.bin"}, {"REST", "TYPE A"}},
        {"resume of a partial file", "", "partial", "public/b.bin", S::Completed, OnServer::Whole,
         {"TYPE I", "SIZE b.bin", "REST 100000", "PASV", "STOR b.bin"}, {}},
        {"remote as large or larger: sent again whole", "", "larger", "public/c.bin", S::Completed, OnServer::Whole,
         {"SIZE c.bin", "STOR c.bin"}, {"REST"}},
        {"missing folders made top-down", "", "", "public/x/y/z/d.bin", S::Completed, OnServer::Whole,
         {"CWD public/x/y/z", "CWD public/x/y", "CWD public/x", "CWD public", "MKD x", "CWD x", "MKD y", "CWD y",
          "MKD z", "CWD z", "STOR d.bin"},
         {}},
        {"names beyond ASCII", "", "", "public/Grüße/東京 1.bin", S::Completed, OnServer::Whole,
         {"OPTS UTF8 ON", "MKD Grüße", "SIZE 東京 1.bin", "STOR 東京 1.bin"}, {}},
        {"final reply 451 after the data", R"({"final_reply": "451 Local error in processing."})", "", "public/e.bin",
         S::Error, OnServer::Any, {"STOR e.bin"}, {}},
        {"REST refused: the whole file from 0", R"({"replies": {"REST": "502 Command not implemented."}})",
         "garbage", "public/f.bin", S::Completed, OnServer::Whole, {"REST 100000", "STOR f.bin"}, {}},
        {"SIZE refused", R"({"replies": {"SIZE": "550 Not here."}})", "partial", "public/g.bin", S::Completed,
         OnServer::Whole, {"SIZE g.bin", "STOR g.bin"}, {"REST"}},
        {"SIZE past 32 bits is not cut short", R"({"replies": {"SIZE": "213 4294967396"}})", "partial", "public/h.bin",
         S::Completed, OnServer::Whole, {"SIZE h.bin", "STOR h.bin"}, {"REST"}},
        {"SIZE unreadable", R"({"replies": {"SIZE": "213 12abc"}})", "partial", "public/i.bin", S::Error,
         OnServer::Untouched, {"SIZE i.bin"}, {"STOR", "REST"}},
        {"data connection cut mid-file", R"({"cut_after": 120000})", "", "public/j.bin", S::Error, OnServer::Any,
         {"STOR j.bin"}, {}},
        {"disk full", R"({"disk_full_after": 120000})", "", "public/k.bin", S::Error, OnServer::Any, {"STOR k.bin"}, {}},
        {"STOR refused", R"({"replies": {"STOR": "552 Exceeded storage allocation."}})", "partial", "public/l.bin",
         S::Error, OnServer::Untouched, {"STOR l.bin"}, {}},
        {"PASV answer out of range", R"({"replies": {"PASV": "227 Entering Passive Mode (192,0,2,10,999,1)."}})",
         "partial", "public/m.bin", S::Error, OnServer::Untouched, {"PASV"}, {"STOR"}},
        {"PASV answer without numbers", R"({"replies": {"PASV": "227 Entering Passive Mode."}})", "", "public/n.bin",
         S::Error, OnServer::Absent, {"PASV"}, {"STOR"}},
        {"oversized multi-line reply", R"({"replies": {"SIZE": ")" + oversized + R"("}})", "partial", "public/o.bin",
         S::Error, OnServer::Untouched, {"SIZE o.bin"}, {"STOR"}},
        {"reply that is no reply", R"({"replies": {"CWD": "hello there"}})", "", "public/p.bin", S::Error, OnServer::Absent,
         {"CWD public"}, {"STOR"}},
        {"first folder missing", "", "", "nope/q.bin", S::Error, OnServer::Absent, {}, {"MKD", "STOR"}},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string remotePath = c.destination;
        FerryTask job = Job(remotePath, FileSize);
        const std::string bytes = Local(job);
        Prepare(c, bytes, remotePath);
        const std::string before = Remote(remotePath);
        const uint64_t id = Add(job);
        StartWorker();
        ASSERT_TRUE(WaitUntilSettled());
        StopWorker();
        const std::vector<std::string> heard = Commands();
        EXPECT_EQ(c.status, Status(id)) << Joined(heard);
        bool exists = false;
        const std::string after = Remote(remotePath, &exists);
        switch (c.remote) {
        case OnServer::Whole:
            EXPECT_TRUE(after == bytes) << "server holds " << after.size() << " bytes";
            break;
        case OnServer::Untouched:
            EXPECT_TRUE(after == before) << "server holds " << after.size() << " bytes";
            break;
        case OnServer::Absent:
            EXPECT_FALSE(exists);
            break;
        case OnServer::Any:
            break;
        }
        EXPECT_TRUE(InOrder(heard, c.heard)) << Joined(heard);
        for (const std::string& prefix : c.unheard)
            EXPECT_FALSE(Contains(heard, prefix)) << prefix << " in\n" << Joined(heard);
    }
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
    EXPECT_TRUE(InOrder(heard, {"USER " + server->User(), "STOR 1.bin", "CWD /", "CWD public/two", "MKD two",
                                "STOR 2.bin", "QUIT", "USER somebody-else"}))
        << Joined(heard);
    EXPECT_EQ(2, std::count_if(heard.begin(), heard.end(), [](const std::string& l) { return l.rfind("USER", 0) == 0; }))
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
    ASSERT_TRUE(WaitUntil([&] { return Remote("public/slow.bin").size() >= 300000; }));
    const auto stopAsked = std::chrono::steady_clock::now();
    StopWorker();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(30)) << "the stop waited for the server";
    EXPECT_EQ(FerryTask::Paused, Status(id));
    const size_t onServer = Remote("public/slow.bin").size();
    EXPECT_LT(onServer, size);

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
    ASSERT_TRUE(server->SetFaults(R"({"silent": ["SIZE"]})"));
    const uint64_t id = Add(job);
    StartWorker();
    ASSERT_TRUE(WaitUntil([&] { return Contains(server->CommandLog(), "SIZE"); }));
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
    ASSERT_TRUE(WaitUntil([&] { return Remote("public/p.bin").size() > 200000; }));
    EXPECT_EQ(1, queue.Pause({static_cast<int>(*queue.RowOf(p))}));
    ASSERT_TRUE(WaitUntil([&] { return Remote("public/r.bin").size() > 200000; }));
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
