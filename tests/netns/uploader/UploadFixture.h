#pragma once

#include "tests/netns/SimDevices.h"
#include "tests/netns/SimFtpServer.h"
#include "tests/support/TempDir.h"
#include "uploader/FerryFTPThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/MyFTP.h"
#include "uploader/UploadSource.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The toolkit once for the whole binary: the worker is a toolkit thread, and
// the test's own thread is the GUI thread that starts and stops it.
class ToolkitEnvironment : public testing::Environment {
public:
    void SetUp() override { toolkit = std::make_unique<wxInitializer>(); }
    void TearDown() override { toolkit.reset(); }

private:
    std::unique_ptr<wxInitializer> toolkit;
};

inline std::string ReadFile(const std::string& path, bool* exists = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = static_cast<bool>(in);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// One real FTP server in the simulated device's namespace, a job queue, the
// kept client and the worker, as the job queue window holds them.
class UploadFixture {
protected:
    explicit UploadFixture(SimFtpServer::Kind kind = SimFtpServer::Kind::PyFtpdLib)
    {
        if (!sim.Load())
            throw std::runtime_error(sim.Error());
        server = std::make_unique<SimFtpServer>(sim.Device(0, 0), kind);
        if (!server->Start())
            throw std::runtime_error("FTP server: " + server->Error());
    }

    ~UploadFixture() { FerryFTPThread::Stop(worker); }

    // A local file of `size` random bytes and a job that sends it to
    // `destination`.
    FerryTask Job(const std::string& destination, size_t size, unsigned seed = 1)
    {
        const std::string path = local.Path() + "/" + std::to_string(++files) + ".bin";
        WriteFile(path, RandomBytes(size, seed));
        FerryTask job;
        job.file.Assign(path);
        job.account = server->User();
        job.password = server->Password();
        job.destination = wxString::FromUTF8(destination);
        job.ip = server->Address();
        job.mac = sim.Device(0, 0).Describe().mac;
        job.port = server->Port();
        job.size = size;
        return job;
    }

    uint64_t Add(const FerryTask& job) { return queue.AddJob(job); }

    // The job as a restart finds it in the task file: its upload name is
    // known, so the worker looks for what an earlier attempt left under it,
    // begun from the local file as it is now unless the job tells another
    // version.
    uint64_t AddStored(FerryTask job)
    {
        if (job.upload.empty())
            job.upload = FerryRemoteName::NewUploadName(job.RemoteName());
        if (!job.uploadFrom)
            job.uploadFrom = UploadSource(job.LocalPath()).Version();
        return Reload(job);
    }

    // The job as the next start finds it in the task file, with what it
    // kept there; the job itself stays as it is, and is not taken again
    // unless it is queued.
    uint64_t Restarted(uint64_t id) { return Reload(JobOf(id)); }

    // The job written to a task file of its own and read back as a new job.
    uint64_t Reload(const FerryTask& job)
    {
        const wxString path = wxString::FromUTF8(local.Path() + "/stored.conf");
        if (!FerryTaskFile::Save(path, std::vector<FerryTask>{job}) || queue.LoadTasks(path) != 1)
            throw std::runtime_error("cannot store the job");
        return queue.GetRow(queue.Count() - 1)->id;
    }

    FerryTask JobOf(uint64_t id) { return *queue.GetJob(*queue.RowOf(id)); }
    // The remote path of the hidden name the job uploads under.
    std::string UploadPath(uint64_t id)
    {
        const FerryTask job = JobOf(id);
        const wxString folder = job.RemoteFolder();
        return ((folder.empty() ? wxString() : folder + "/") + job.upload).utf8_string();
    }

    // Names in a remote folder, hidden ones (uploads not yet finished) too.
    std::vector<std::string> Listing(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(server->LocalPath(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void StartWorker() { worker = FerryFTPThread::Start(queue, ftp); }
    void StopWorker() { FerryFTPThread::Stop(worker); }

    int Status(uint64_t id)
    {
        const auto row = queue.RowOf(id);
        return row ? queue.GetJob(*row)->status : -1;
    }
    uint64_t Sent(uint64_t id) { return queue.GetJob(*queue.RowOf(id))->sent; }

    // Waits until every job has left Queued and Uploading; a guard against a
    // hang, never a time-out that a passing test reaches.
    bool WaitUntilSettled(std::chrono::seconds guard = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (std::chrono::steady_clock::now() < deadline) {
            bool busy = false;
            for (size_t row = 0; row < queue.Count(); ++row) {
                const int status = queue.GetJob(row)->status;
                busy = busy || status == FerryTask::Queued || status == FerryTask::Requeued ||
                       status == FerryTask::Uploading;
            }
            if (!busy)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds guard = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::string Remote(const std::string& remote, bool* exists = nullptr)
    {
        return ReadFile(server->LocalPath(remote), exists);
    }
    std::string Local(const FerryTask& job) { return ReadFile(job.file.GetFullPath().ToStdString()); }

    // The commands the server got, without the login's and the ending's.
    std::vector<std::string> Commands(bool clear = true) { return server->CommandLog(clear); }

    // Runs a worker until every job has settled; the commands the server got
    // meanwhile.
    std::vector<std::string> UploadAll()
    {
        Commands();
        StartWorker();
        EXPECT_TRUE(WaitUntilSettled());
        StopWorker();
        return Commands();
    }

    SimDevices sim;
    std::unique_ptr<SimFtpServer> server;
    TempDir local{"lodestar-upload"};
    FerryJobQueue queue;
    std::unique_ptr<MyFTP> ftp;
    FerryFTPThread* worker = nullptr;
    int files = 0;
};

// True when `wanted` appears in `log` in this order (other lines may stand
// between them).
inline bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const std::string& line : log)
        if (at < wanted.size() && line == wanted[at])
            ++at;
    return at == wanted.size();
}

inline bool Contains(const std::vector<std::string>& log, const std::string& prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

inline std::string Joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& line : log)
        text += line + "\n";
    return text;
}
