#include "uploader/FerryFTPThread.h"

#include "uploader/MyFTP.h"
#include "uploader/UploadSource.h"

#include <wx/log.h>
#include <wx/stream.h>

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
            UploadJob(*job);
        else
            queue.WaitForWork(IdlePoll);
    }
    // The kept login outlives this worker; its waits must not ask it.
    if (ftp)
        ftp->SetStopCheck(FTPSocket::StopCheck());
    return nullptr;
}

bool FerryFTPThread::Stopping()
{
    return stopRequested || TestDestroy();
}

int FerryFTPThread::UploadJob(const FerryJobQueue::TakenJob& job)
{
    const FerryJobQueue::Ticket& ticket = job.ticket;
    const FerryTask& task = job.task;
    const int slash = task.destination.Find('/', true);
    const wxString folder = slash == wxNOT_FOUND ? wxString() : task.destination.Left(slash);
    const std::string name = task.destination.Mid(slash + 1).utf8_string();
    if (name.empty() || !IsSafeOnControlConnection(task.destination) || !IsSafeOnControlConnection(task.account) ||
        !IsSafeOnControlConnection(task.password))
    {
        queue.FailJob(ticket);
        KeepOrClose(task, true);
        return -1;
    }
    UploadSource file(task.file.GetFullPath());
    if (!file.IsOpen())
        wxLogWarning("Can't upload %s: %s", task.file.GetFullPath(), file.Problem());
    if (!file.IsOpen() || !queue.SetSize(ticket, file.Size()))
    {
        queue.FailJob(ticket);
        KeepOrClose(task, true);
        return -1;
    }

    MyFTP& client = Client(ticket);
    if (!Login(client, task) || !WalkToFolder(client, folder))
        return Fail(ticket);
    bool sizeOk = true;
    const uint64_t offset = ResumeOffset(client, name, file.Size(), sizeOk);
    if (!sizeOk || !queue.SetSent(ticket, offset) || !file.Seek(offset))
        return Fail(ticket);
    std::unique_ptr<wxOutputStream> out = client.GetOutputStream(name);
    if (!out)
        return Fail(ticket);

    const TransferEnd end = Transfer(file, *out, ticket);
    const bool accepted = out->Close() && end == TransferEnd::AllSent;
    out.reset();
    KeepOrClose(task, end != TransferEnd::ShortWrites);
    queue.FinishJob(ticket, Stopping(), accepted);
    return 1;
}

// Sends the file from its current position in chunks, counting what the
// data connection took. A write that takes less is tried again from the
// first byte not taken, a few times, before the transfer is given up.
FerryFTPThread::TransferEnd FerryFTPThread::Transfer(UploadSource& file, wxOutputStream& out,
                                                     const FerryJobQueue::Ticket& ticket)
{
    std::vector<char> buffer(ChunkBytes);
    int retries = 0;
    for (;;)
    {
        const ssize_t n = file.Read(buffer.data(), buffer.size());
        if (n <= 0)
            return n == 0 ? TransferEnd::AllSent : TransferEnd::Failed;
        out.Write(buffer.data(), static_cast<size_t>(n));
        const size_t written = out.LastWrite();
        if (!queue.AddSent(ticket, written))
            return TransferEnd::Failed;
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
}

MyFTP& FerryFTPThread::Client(const FerryJobQueue::Ticket& ticket)
{
    if (!ftp)
        ftp = std::make_unique<MyFTP>();
    // A stop, or the user pausing or removing this job, ends every wait.
    ftp->SetStopCheck([this, ticket] { return Stopping() || !queue.IsCurrent(ticket); });
    return *ftp;
}

bool FerryFTPThread::Login(MyFTP& client, const FerryTask& task)
{
    // A kept login that the server dropped meanwhile is made anew.
    if (!client.IsConnected() || (!client.ChDir("/") && !client.IsConnected()))
    {
        client.SetUser(task.account.utf8_string());
        client.SetPassword(task.password.utf8_string());
        if (!client.Connect(task.ip.utf8_string(), static_cast<uint16_t>(task.port)))
            return false;
    }
    client.SendCommand("OPTS UTF8 ON");
    return client.IsConnected();
}

// Walks up from the job's folder to the nearest one that exists, then
// creates the missing ones top-down, standing in each as it is made.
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
        if (!client.MkDir(it->utf8_string()))
            return false;
        client.ChDir(it->utf8_string());
    }
    return client.IsConnected();
}

// Resumes only on evidence: a size read in binary mode that is smaller than
// the file, and a REST the server accepted. Otherwise the whole file goes
// again from its first byte.
uint64_t FerryFTPThread::ResumeOffset(MyFTP& client, const std::string& name, uint64_t size, bool& ok)
{
    const int64_t remote = client.GetRemoteSize(name);
    ok = remote != MyFTP::SizeUnreadable;
    if (!ok || remote <= 0 || static_cast<uint64_t>(remote) >= size)
        return 0;
    const char answer = client.SendCommand("REST " + std::to_string(remote));
    ok = answer != 0;
    return answer == '3' ? static_cast<uint64_t>(remote) : 0;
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
