// The program itself, run as an ordinary user with real uploads to the
// simulated device's FTP server, where its queue cannot be written as it
// would be. Where the task file can be read but not written (it is root's,
// in a folder whose sticky bit keeps the user from replacing it, as an
// immutable file would refuse the write), runs that end while part of a
// dropped folder is sent, and the run after them with the task file
// writable again, send every file once. Where the data folder is a full
// disk, which takes neither the task file nor the kept file, the user is
// told, and the queue is written soon after room is made.
#include "tests/netns/SimDevices.h"
#include "tests/netns/SimFtpServer.h"
#include "tests/netns/shell/ProgramRun.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t FileSize = 120000;
// More than the runs that end early can send, however late they end.
const char* const TripFiles[] = {"k1.bin", "k2.bin", "k3.bin", "k4.bin", "k5.bin",
                                 "k6.bin", "k7.bin", "k8.bin", "k9.bin", "k10.bin"};

struct EndCase {
    const char* what;
    int signal;  // how each run that cannot write the task file ends
    int runs;    // how many such runs before the one that can
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.what;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A file's name without a copy number: "k1 (2).bin" is a copy of "k1.bin".
std::string Original(const std::string& name)
{
    const size_t open = name.rfind(" (");
    const size_t close = name.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return name;
    return name.substr(0, open) + name.substr(close + 1);
}

class KeptQueueProgram : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped())
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to start the program as another user and leave root's files";
        ASSERT_TRUE(sim.Load()) << sim.Error();
        server = std::make_unique<SimFtpServer>(sim.Device(0, 0), SimFtpServer::Kind::PyFtpdLib);
        ASSERT_TRUE(server->Start()) << server->Error();
        // Slow enough to end a run between two files of the folder.
        ASSERT_TRUE(server->SetFaults(R"({"bytes_per_second": 600000})"));
    }

    void TearDown() override
    {
        ProgramRun::TearDown();
        server.reset();
    }

    std::string MakeFile(const std::string& path, unsigned seed)
    {
        std::mt19937 random(seed);
        std::string bytes(FileSize, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::ofstream(path, std::ios::binary) << bytes;
        sent[fs::path(path).filename().string()] = bytes;
        return path;
    }

    FerryLogin Login() const
    {
        return {wxString::FromUTF8(server->User()), wxString::FromUTF8(server->Password()),
                wxString::FromUTF8(server->Address()), "02:4c:00:00:00:01", server->Port()};
    }

    FerryTask Job(const std::string& name, unsigned seed)
    {
        FerryTask job;
        job.file.Assign(wxString::FromUTF8(MakeFile(home + "/" + name, seed)));
        const FerryLogin login = Login();
        job.account = login.account;
        job.password = login.password;
        job.ip = login.ip;
        job.mac = login.mac;
        job.port = login.port;
        job.destination = wxString::FromUTF8("public/" + name);
        job.upload = FerryRemoteName::NewUploadName(wxString::FromUTF8(name));
        return job;
    }

    // The folder Trip, dropped and not yet routed.
    AddFileItem TripDrop()
    {
        EXPECT_EQ(mkdir((home + "/Trip").c_str(), 0755), 0);
        for (unsigned i = 0; i < std::size(TripFiles); ++i)
            MakeFile(home + "/Trip/" + TripFiles[i], 10 + i);
        AddFileItem drop;
        drop.paths.Add(wxString::FromUTF8(home + "/Trip"));
        drop.share = "public";
        drop.dirChosen = true;
        drop.login = Login();
        drop.shareList = {"public,rw"};
        return drop;
    }

    // Every file on the server under the share, by its name as sent (copy
    // numbers taken off): how many copies, each checked byte for byte.
    std::map<std::string, int> Arrived()
    {
        std::map<std::string, int> copies;
        std::error_code error;
        for (fs::recursive_directory_iterator it(server->LocalPath("public"), error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!it->is_regular_file() || name.empty() || name[0] == '.')
                continue;
            const std::string original = Original(name);
            EXPECT_EQ(FileText(it->path().string()), sent[original]) << name << " arrived damaged";
            ++copies[original];
        }
        return copies;
    }

    size_t TripArrived()
    {
        const std::map<std::string, int> copies = Arrived();
        size_t count = 0;
        for (const char* name : TripFiles)
            count += copies.count(name);
        return count;
    }

    SimDevices sim;
    std::unique_ptr<SimFtpServer> server;
    std::map<std::string, std::string> sent;
};

class KeptQueueProgramTest : public KeptQueueProgram, public testing::WithParamInterface<EndCase> {
protected:
    // The task file: a job of its own and the dropped folder Trip; root's,
    // so the user can read but not replace it. The kept file: one job that
    // an earlier run kept there.
    void LeaveQueue()
    {
        taskFileText =
            FerryTaskFile::Format(std::vector<FerryTask>{Job("t1.bin", 1)}) + FerryPendingDrops::Format({TripDrop()});
        Leave("FerryTask.conf", taskFileText, true);
        ASSERT_EQ(chmod((data + "/FerryTask.conf").c_str(), 0644), 0);
        Leave("FerryTask.kept.conf", FerryTaskFile::Format(std::vector<FerryTask>{Job("k.bin", 2)}), false);
        ASSERT_EQ(chown(data.c_str(), 0, 0), 0);
        ASSERT_EQ(chmod(data.c_str(), 01777), 0);
    }

    std::string taskFileText;
};

TEST_P(KeptQueueProgramTest, EveryFileArrivesOnceWhateverEndedTheRunsThatCouldNotWriteTheTaskFile)
{
    const EndCase& c = GetParam();
    const User user = OrdinaryUser();
    LeaveQueue();
    size_t arrived = 0;
    for (int run = 1; run <= c.runs; ++run) {
        child = Start(user);
        ASSERT_GT(child, 0);
        const size_t wanted = arrived + 2;
        ASSERT_TRUE(WaitFor([&] { return TripArrived() >= wanted; }, 60)) << "run " << run << " sent too little";
        if (c.signal == SIGTERM) {
            Terminate(15);
        } else {
            ASSERT_EQ(kill(child, c.signal), 0);
            WaitForExit(child, 15);
            child = -1;
        }
        arrived = TripArrived();
        ASSERT_LT(arrived, std::size(TripFiles)) << "run " << run << " sent the whole folder before it ended";
        EXPECT_EQ(FileText(data + "/FerryTask.conf"), taskFileText) << "the task file was written";
    }

    ASSERT_EQ(chown((data + "/FerryTask.conf").c_str(), Nobody, Nobody), 0);
    child = Start(user);
    ASSERT_GT(child, 0);
    const size_t all = std::size(TripFiles) + 2;
    EXPECT_TRUE(WaitFor([&] { return Arrived().size() == all; }, 60)) << "not every file arrived";
    // Anything sent twice would still be on its way.
    EXPECT_TRUE(WaitFor([&] { return FerryTaskFile::Load(wxString::FromUTF8(data + "/FerryTask.conf")).empty(); }, 30));
    Terminate(15);

    // Where a kill cut a transfer short, the job it had under way may come
    // back once; nothing else.
    const int allowed = c.signal == SIGKILL ? c.runs : 0;
    int extra = 0;
    for (const auto& [name, copies] : Arrived()) {
        EXPECT_GE(copies, 1) << name;
        extra += copies - 1;
    }
    EXPECT_LE(extra, allowed) << "files were sent again";
    EXPECT_EQ(Arrived().size(), all);
    EXPECT_NE(access((data + "/FerryTask.kept.conf").c_str(), F_OK), 0) << "the kept file stayed";
}

const EndCase Ends[] = {
    {"Ended", SIGTERM, 1},
    {"Killed", SIGKILL, 1},
    {"EndedTwice", SIGTERM, 2},
    {"KilledTwice", SIGKILL, 2},
};

INSTANTIATE_TEST_SUITE_P(Runs, KeptQueueProgramTest, testing::ValuesIn(Ends),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

// The data folder is a disk of its own, small enough to fill: a tmpfs in a
// mount namespace of the test's own, so it goes with the test.
class FullDiskProgramTest : public KeptQueueProgram {
protected:
    void TearDown() override
    {
        KeptQueueProgram::TearDown();
        if (mounted)
            umount2(data.c_str(), MNT_DETACH);
    }

    void MountSmallDisk()
    {
        ASSERT_EQ(unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        ASSERT_EQ(mount("lodestar-full", data.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=1m,mode=0700,uid=65534,gid=65534"),
                  0);
        mounted = true;
    }

    // Root's file takes all the room there is.
    void FillDisk()
    {
        const int file = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        const std::string block(65536, 'x');
        while (write(file, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(file);
    }

    // What the disk holds of the queue: its jobs and drops.
    size_t QueueOnDisk() const
    {
        const wxString path = wxString::FromUTF8(data + "/FerryTask.conf");
        return FerryTaskFile::Load(path).size() + FerryPendingDrops::Load(path).size();
    }

    const std::string filler = data + "/filler";
    bool mounted = false;
};

// The disk is full while a dropped folder is sent: uploads go on, with one
// window to say so, and the disk keeps the drop as it was before. Once
// there is room the queue is written by itself, so a kill then costs
// nothing: the next start sends no file again.
TEST_F(FullDiskProgramTest, UserIsToldAndTheQueueIsWrittenSoonAfterRoomIsMade)
{
    User user = OrdinaryUser();
    user.errorLog = home + "/errors.log";
    MountSmallDisk();
    Leave("FerryTask.conf", FerryPendingDrops::Format({TripDrop()}), false);
    FillDisk();
    child = Start(user);
    ASSERT_GT(child, 0);

    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    EXPECT_TRUE(WaitFor([&] { return TripArrived() == std::size(TripFiles); }, 60))
        << "uploads stopped while the disk was full";
    // Long enough for a retry or two after the last file's write.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(WindowCount("Warning"), 1) << "told again before a write succeeded";
    const std::string told = FileText(user.errorLog);
    EXPECT_NE(told.find("cannot be saved in " + data + ": no space left on device"), std::string::npos) << told;
    ASSERT_GT(QueueOnDisk(), 0u) << "the disk holds the drop as it was";

    ASSERT_EQ(unlink(filler.c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return QueueOnDisk() == 0; }, 10)) << "the queue was not written once there was room";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    WaitForExit(child, 15);
    child = -1;

    child = Start(user);
    ASSERT_GT(child, 0);
    // Anything sent again would arrive meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Terminate(15);
    const std::map<std::string, int> copies = Arrived();
    EXPECT_EQ(copies.size(), std::size(TripFiles));
    for (const auto& [name, count] : copies)
        EXPECT_EQ(count, 1) << name << " was sent again";
}

} // namespace
