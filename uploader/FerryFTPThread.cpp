#include "uploader/FerryFTPThread.h"

#include "uploader/FerryRemoteName.h"
#include "uploader/FerryRemover.h"
#include "uploader/MyFTP.h"
#include "uploader/UploadSource.h"

#include <wx/log.h>
#include <wx/stream.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{

// A CR, LF or NUL in a name would end the command early and let the rest
// of the name speak as a command of its own.
bool IsSafeOnControlConnection(const wxString& text)
{
    for (const wxUniChar c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

} // namespace

FerryFTPThread::FerryFTPThread(FerryJobQueue& queue, std::unique_ptr<MyFTP>& ftp)
    : wxThread(wxTHREAD_JOINABLE), queue(queue), ftp(ftp)
{
}

FerryFTPThread::~FerryFTPThread() = default;

FerryFTPThread* FerryFTPThread::Start(FerryJobQueue& queue, std::unique_ptr<MyFTP>& ftp)
{
    wxASSERT_MSG(wxIsMainThread(), "the FTP worker is started on the GUI thread only");
    auto thread = std::make_unique<FerryFTPThread>(queue, ftp);
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR)
    {
        wxLogError("Can't create/run FerryFTPThread!");
        return nullptr;
    }
    return thread.release();
}

void FerryFTPThread::Stop(FerryFTPThread*& thread)
{
    wxASSERT_MSG(wxIsMainThread(), "the FTP worker is stopped on the GUI thread only");
    if (thread == nullptr)
        return;
    thread->stopRequested = true;
    thread->queue.WakeWorker();
    // Wait, not Delete: the worker may have ended already, and Delete leaves
    // an ended thread unjoined while the object goes.
    thread->Wait();
    delete thread;
    thread = nullptr;
}

wxThread::ExitCode FerryFTPThread::Entry()
{
    while (!Stopping())
    {
        const std::optional<FerryJobQueue::TakenJob> job = queue.TakeNextJob();
        if (job)
        {
            UploadJob(*job);
            queue.ReleaseJob(job->ticket);
        }
        else
            queue.WaitForWork(IdlePoll);
    }
    // The kept login outlives this worker; its waits must not ask it.
    if (ftp)
        ftp->SetStopCheck(FTPSocket::StopCheck());
    return nullptr;
}

// UploadJob may also run on a thread other than the worker's own, where
// the toolkit's stop flag must not be asked.
bool FerryFTPThread::Stopping()
{
    return stopRequested || (wxThread::This() == this && TestDestroy());
}

int FerryFTPThread::UploadJob(const FerryJobQueue::TakenJob& job)
{
    const FerryJobQueue::Ticket& ticket = job.ticket;
    const FerryTask& task = job.task;
    if (task.RemoteName().empty() || !FerryRemoteName::IsUploadName(task.upload) ||
        !IsSafeOnControlConnection(task.destination) || !IsSafeOnControlConnection(task.account) ||
        !IsSafeOnControlConnection(task.password))
    {
        queue.FailJob(ticket);
        KeepOrClose(task, true);
        return -1;
    }
    UploadSource file(task.LocalPath());
    if (!file.IsOpen())
        LogProblem(task, file.Problem());
    if (!file.IsOpen() || !queue.SetSize(ticket, file.Size()))
    {
        queue.FailJob(ticket);
        KeepOrClose(task, true);
        return -1;
    }
    // A restart must know the upload name before anything is written to it.
    if (!queue.WaitUntilStored(ticket, [this] { return Stopping(); }))
        return Fail(ticket);

    MyFTP& client = Client(ticket);
    std::optional<int> done = UploadOnLogin(client, job, file, true);
    if (!done)
    {
        wxLogMessage("%s: the kept login to %s was lost before this job; logging in again",
                     task.file.GetFullPath(), task.ip);
        client.Close();
        done = UploadOnLogin(client, job, file, false);
    }
    return done.value_or(-1);
}

// Nothing (nullopt) where the job may start again on a new login: a kept
// login whose connection was gone before anything of the job was answered.
std::optional<int> FerryFTPThread::UploadOnLogin(MyFTP& client, const FerryJobQueue::TakenJob& job,
                                                 UploadSource& file, bool mayLoginAgain)
{
    const FerryJobQueue::Ticket& ticket = job.ticket;
    const FerryTask& task = job.task;
    bool kept = false;
    if (!Login(client, task, &kept))
        return Fail(ticket);
    const std::optional<uint64_t> keptFrom =
        kept && mayLoginAgain ? std::optional<uint64_t>(client.RepliesRead()) : std::nullopt;
    if (!GoToFolder(client, task))
        return FailUnlessLost(client, ticket, keptFrom);
    const Earlier earlier = FindEarlierUpload(client, job, file.Version());
    if (!earlier.ok || !queue.SetSent(ticket, earlier.offset) || !file.Seek(earlier.offset))
        return FailUnlessLost(client, ticket, keptFrom);
    if (earlier.done)
        return Finish(job, true, true);
    if (earlier.uploadWhole)
        return Finish(job, GiveFinalName(client, job, file.Size()), true);

    queue.MarkUploadBegun(ticket);
    const TransferEnd end = Send(client, file, job, earlier.offset);
    if (end == TransferEnd::NoStream)
        return FailUnlessLost(client, ticket, keptFrom);
    if (end == TransferEnd::Changed)
    {
        LogProblem(task, "The file changed while it was being uploaded.");
        // What went out mixes two versions of the file: the next attempt,
        // also after a restart, sends it whole.
        queue.ForgetUpload(ticket);
        client.SendCommand("DELE " + task.upload.utf8_string());
        return Finish(job, false, true);
    }
    return Finish(job, end == TransferEnd::AllSent && Proceed(ticket) && GiveFinalName(client, job, file.Size()),
                  end != TransferEnd::ShortWrites);
}

// A kept login may have died while it waited (the device restarted, the
// link dropped): where the job's first command found the connection gone,
// no command of the job was answered, so nothing of it changed on the
// server and a new login may take it up from the start. Anything else,
// or a job stopped, paused or removed meanwhile, fails as before.
std::optional<int> FerryFTPThread::FailUnlessLost(const MyFTP& client, const FerryJobQueue::Ticket& ticket,
                                                  std::optional<uint64_t> keptFrom)
{
    if (keptFrom && *keptFrom == client.RepliesRead() && !client.IsConnected() &&
        client.GetError() == MyFTP::Error::ConnectionError && Proceed(ticket))
        return std::nullopt;
    return Fail(ticket);
}

int FerryFTPThread::Finish(const FerryJobQueue::TakenJob& job, bool accepted, bool keepAllowed)
{
    KeepOrClose(job.task, keepAllowed);
    queue.FinishJob(job.ticket, Stopping(), accepted);
    return 1;
}

// A job the user paused or removed meanwhile changes nothing more on the
// server; its upload stays under its hidden name.
bool FerryFTPThread::Proceed(const FerryJobQueue::Ticket& ticket)
{
    return !Stopping() && queue.IsCurrent(ticket);
}

// Sends the file from `offset`, where an accepted REST left the server. A
// resumed transfer counts only when the server's own size of the hidden file
// then matches the file's: a server that took REST but wrote from the first
// byte gets the whole file again, and no REST more on this connection.
FerryFTPThread::TransferEnd FerryFTPThread::Send(MyFTP& client, UploadSource& file,
                                                 const FerryJobQueue::TakenJob& job, uint64_t offset)
{
    const TransferEnd end = SendOnce(client, file, job, offset);
    if (end != TransferEnd::AllSent || offset == 0)
        return end;
    const int64_t remote = client.GetRemoteSize(job.task.upload.utf8_string());
    if (remote >= 0 && static_cast<uint64_t>(remote) == file.Size())
        return end;
    if (!client.IsConnected() || !Proceed(job.ticket))
        return TransferEnd::Failed;
    client.ServerQuirks().restIgnored = true;
    wxLogWarning("%s: the server did not resume at byte %llu; sending the whole file",
                 job.task.file.GetFullPath(), static_cast<unsigned long long>(offset));
    if (!queue.SetSent(job.ticket, 0) || !file.Seek(0))
        return TransferEnd::Failed;
    return SendOnce(client, file, job, 0);
}

// One STOR of the hidden name from `offset` to the file's end. All sent
// means: the size recorded when the file opened went out, the file did not
// change meanwhile, and the server confirmed the transfer.
FerryFTPThread::TransferEnd FerryFTPThread::SendOnce(MyFTP& client, UploadSource& file,
                                                     const FerryJobQueue::TakenJob& job, uint64_t offset)
{
    std::unique_ptr<wxOutputStream> out = client.GetOutputStream(job.task.upload.utf8_string());
    if (!out)
        return TransferEnd::NoStream;
    // Only now does the hidden name hold nothing but this version's bytes.
    if (offset == 0)
        queue.RecordUploadFrom(job.ticket, file.Version());
    TransferEnd end = Transfer(file, *out, job.ticket, file.Size() - offset);
    const bool accepted = out->Close();
    if ((end == TransferEnd::AllSent || end == TransferEnd::Changed) && !file.Unchanged())
        return TransferEnd::Changed;
    if (end == TransferEnd::AllSent && !accepted)
        end = TransferEnd::Failed;
    return end;
}

// Sends `bytes` from the file's current position in chunks, counting what
// the data connection took; never more, so a file that grew meanwhile is
// not sent past its size. A write that takes less is tried again from the
// first byte not taken, a few times, before the transfer is given up.
FerryFTPThread::TransferEnd FerryFTPThread::Transfer(UploadSource& file, wxOutputStream& out,
                                                     const FerryJobQueue::Ticket& ticket, uint64_t bytes)
{
    std::vector<char> buffer(ChunkBytes);
    int retries = 0;
    while (bytes > 0)
    {
        const ssize_t n = file.Read(buffer.data(), static_cast<size_t>(std::min<uint64_t>(buffer.size(), bytes)));
        if (n <= 0)
            return n == 0 ? TransferEnd::Changed : TransferEnd::Failed;
        out.Write(buffer.data(), static_cast<size_t>(n));
        const size_t written = out.LastWrite();
        if (!queue.AddSent(ticket, written))
            return TransferEnd::Failed;
        bytes -= written;
        if (written == static_cast<size_t>(n))
            retries = 0;
        else
        {
            file.SeekBack(static_cast<size_t>(n) - written);
            std::this_thread::sleep_for(ShortWritePause);
            if (++retries > ShortWriteLimit)
                return TransferEnd::ShortWrites;
        }
        if (Stopping())
            return TransferEnd::Failed;
    }
    return TransferEnd::AllSent;
}

MyFTP& FerryFTPThread::Client(const FerryJobQueue::Ticket& ticket)
{
    if (!ftp)
        ftp = std::make_unique<MyFTP>();
    // A stop, or the user pausing or removing this job, ends every wait.
    ftp->SetStopCheck([this, ticket] { return Stopping() || !queue.IsCurrent(ticket); });
    return *ftp;
}

bool FerryFTPThread::Login(MyFTP& client, const FerryTask& task, bool* kept)
{
    // The job actually taken decides whether the kept login serves it: the
    // next job looked at when it was kept may have changed since. A kept
    // login that the server ended meanwhile is made anew.
    if (client.IsConnected() &&
        (!client.IsLoggedInAs(task.ip.utf8_string(), static_cast<uint16_t>(task.port), task.account.utf8_string()) ||
         !client.IsQuiet()))
        client.Close();
    if (!client.IsConnected())
    {
        client.SetUser(task.account.utf8_string());
        client.SetPassword(task.password.utf8_string());
        if (!client.Connect(task.ip.utf8_string(), static_cast<uint16_t>(task.port)))
            return false;
        // The option holds for the whole login.
        client.SendCommand("OPTS UTF8 ON");
        client.AskLoginFolder();
        FerryRemover::DeleteOnLogin(queue, client, task);
    }
    else if (kept)
        *kept = true;
    return client.IsConnected();
}

// A client that stands in the job's folder stays there; any other goes back
// to the login folder first, then walks.
bool FerryFTPThread::GoToFolder(MyFTP& client, const FerryTask& task)
{
    const wxString folder = task.RemoteFolder();
    const std::string path = folder.utf8_string();
    const std::optional<std::string> here = client.WorkingFolder();
    if (here && *here == path && !path.empty())
        return true;
    if (here != std::string() && !BackToLoginFolder(client, task))
        return false;
    if (!WalkToFolder(client, folder))
        return false;
    client.SetWorkingFolder(path);
    return true;
}

// A job's folder is relative to where the login landed, and that is "/"
// only on servers that shut each account into its own tree: the way back
// is the path PWD gave. Where the server named none, or refuses to go
// there, only a new login surely stands there again; a guessed "/" could
// put the file into another folder of the same name.
bool FerryFTPThread::BackToLoginFolder(MyFTP& client, const FerryTask& task)
{
    const std::optional<std::string> login = client.LoginFolder();
    if (login && client.ChDir(*login))
    {
        client.SetWorkingFolder(std::string());
        return true;
    }
    if (!client.IsConnected())
        return false;
    client.Close();
    return Login(client, task) && client.WorkingFolder() == std::string();
}

// Walks up from the job's folder to the nearest one that exists, then
// creates the missing ones top-down, standing in each as it is made; a
// folder made but not entered would put the file one level too high.
bool FerryFTPThread::WalkToFolder(MyFTP& client, const wxString& folder)
{
    wxString path = folder;
    std::vector<wxString> missing;
    while (path.empty() || !client.ChDir(path.utf8_string()))
    {
        if (path.empty() || path == "/" || !client.IsConnected())
            return false;
        const int slash = path.Find('/', true);
        missing.push_back(slash == wxNOT_FOUND ? path : path.Mid(slash + 1));
        path = slash == wxNOT_FOUND ? wxString() : path.Left(slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    {
        if (!client.MkDir(it->utf8_string()) || !client.ChDir(it->utf8_string()))
            return false;
    }
    return client.IsConnected();
}

// Only the job's own upload name is ever resumed, and only while the local
// file is still the version its bytes came from; bytes of any other version,
// or of one not known, are written over from the first byte. When the name
// is gone, the earlier attempt either never wrote to it or renamed it; the
// name recorded before the rename tells which.
FerryFTPThread::Earlier FerryFTPThread::FindEarlierUpload(MyFTP& client, const FerryJobQueue::TakenJob& job,
                                                            const FileVersion& local)
{
    Earlier earlier;
    if (!job.uploadBegun)
        return earlier;
    const uint64_t size = local.size;
    const int64_t remote = client.GetRemoteSize(job.task.upload.utf8_string());
    earlier.ok = remote != MyFTP::SizeUnreadable;
    if (!earlier.ok)
        return earlier;
    if (remote >= 0)
    {
        if (job.task.uploadFrom != local)
            return earlier;
        earlier.uploadWhole = static_cast<uint64_t>(remote) == size;
        earlier.offset = earlier.uploadWhole ? size : ResumeOffset(client, remote, size, earlier.ok);
        return earlier;
    }
    if (job.task.storedAs.empty())
        return earlier;
    const int64_t stored = client.GetRemoteSize(job.task.storedAs.utf8_string());
    earlier.ok = stored != MyFTP::SizeUnreadable;
    earlier.done = stored >= 0 && static_cast<uint64_t>(stored) == size;
    earlier.offset = earlier.done ? size : 0;
    return earlier;
}

// Resumes only on evidence: a size read in binary mode that is smaller than
// the file, and a REST the server accepted. Otherwise the whole file goes
// again from its first byte.
uint64_t FerryFTPThread::ResumeOffset(MyFTP& client, int64_t remote, uint64_t size, bool& ok)
{
    if (remote <= 0 || static_cast<uint64_t>(remote) >= size || client.ServerQuirks().restIgnored)
        return 0;
    const char answer = client.SendCommand("REST " + std::to_string(remote));
    ok = answer != 0;
    return answer == '3' ? static_cast<uint64_t>(remote) : 0;
}

// The first name of the folder that no file has: the file's own name, then
// its numbered copies. A name is renamed onto only when the server proved
// it free, since most servers let a rename replace a file the job did not
// write. The choice is on disk before the rename, so that a restart finds
// the file under it rather than sending it again. A name the rename cannot
// take (a folder of that name) passes to the next, but a server that
// refuses every rename is not asked for thousands. The hidden file, whole
// at `size` bytes, shows which of the server's answers can be believed.
bool FerryFTPThread::GiveFinalName(MyFTP& client, const FerryJobQueue::TakenJob& job, uint64_t size)
{
    const FerryTask& task = job.task;
    const std::string upload = task.upload.utf8_string();
    // What is learnt about the folder is kept by where it is on the server.
    const std::string folder = client.FolderKey(task.RemoteFolder().utf8_string());
    const std::string login = task.account.utf8_string() + "@" + task.ip.utf8_string() + ":" +
                              std::to_string(task.port);
    const FerryFolderNames::KnownFile own{upload, size};
    const FerryFolderNames::Clock::time_point started = FerryFolderNames::Clock::now();
    int refused = 0;
    for (int n = 1; n <= MaxCopyNumber && refused < MaxRefusedRenames; ++n)
    {
        const wxString candidate = FerryRemoteName::CopyName(task.RemoteName(), n);
        const std::string name = candidate.utf8_string();
        const FerryFolderNames::Verdict verdict = names.Check(client, login, folder, name, own, started);
        if (verdict == FerryFolderNames::Verdict::Unknown)
        {
            if (client.IsConnected())
                LogProblem(task, "The server does not let this account see whether a file of that name exists.");
            return false;
        }
        if (verdict == FerryFolderNames::Verdict::Taken)
            continue;
        if (!queue.RecordStoredAs(job.ticket, candidate) || client.SendCommand("RNFR " + upload) != '3')
            return false;
        const bool renamed = client.SendCommand("RNTO " + name) == '2';
        if (renamed || client.IsConnected())
            names.Add(login, folder, name);
        if (renamed)
            return true;
        if (!client.IsConnected())
            return false;
        ++refused;
    }
    return false;
}

int FerryFTPThread::Fail(const FerryJobQueue::Ticket& ticket)
{
    if (Stopping() && queue.IsCurrent(ticket))
        queue.FinishJob(ticket, true, false);
    else
        queue.FailJob(ticket);
    ftp.reset();
    return -1;
}

void FerryFTPThread::LogProblem(const FerryTask& task, const wxString& problem)
{
    wxLogWarning("Can't upload %s: %s", task.file.GetFullPath(), problem);
}

// The login stays for the next job only when it goes to the same server
// with the same account.
void FerryFTPThread::KeepOrClose(const FerryTask& task, bool keepAllowed)
{
    if (!ftp)
        return;
    const std::optional<FerryTask> next = queue.PeekNextJob();
    const bool keep = keepAllowed && ftp->IsConnected() && next && next->ip == task.ip &&
                      next->port == task.port && next->account == task.account;
    if (!keep)
        ftp.reset();
}
