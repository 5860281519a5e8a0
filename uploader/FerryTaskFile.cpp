#include "uploader/FerryTaskFile.h"

#include "platform/AtomicFile.h"
#include "platform/StoredPassword.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/IniGroups.h"
#include "uploader/StoredText.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/filefn.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr size_t NanosecondDigits = 9;

std::string VersionEntries(const FileVersion& version)
{
    char time[48];
    std::snprintf(time, sizeof time, "%lld.%09ld", static_cast<long long>(version.seconds), version.nanoseconds);
    return "UploadSize=" + std::to_string(version.size) + "\nUploadTime=" + time + "\n";
}

// The whole text as one number, or nothing.
template <typename Number>
bool WholeNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// Both keys as VersionEntries writes them, or no version at all.
std::optional<FileVersion> ReadVersion(const std::string& size, const std::string& time)
{
    FileVersion version;
    const size_t dot = time.find('.');
    if (dot == std::string::npos || time.size() - dot - 1 != NanosecondDigits || time[dot + 1] == '-' ||
        !WholeNumber(size, version.size) || !WholeNumber(time.substr(0, dot), version.seconds) ||
        !WholeNumber(time.substr(dot + 1), version.nanoseconds))
        return std::nullopt;
    return version;
}

// A hand-made or damaged file may claim more tasks than it holds.
long TaskCount(const IniGroups& file)
{
    const long claimed = StoredNumber(file.Value("Info", "Task_Num"));
    return std::clamp(claimed, 0L, static_cast<long>(file.GroupCount()));
}

FerryTask ReadTask(const IniGroups::Entries& entries)
{
    const auto value = [&entries](const char* key) {
        const auto found = entries.find(key);
        return found == entries.end() ? std::string() : found->second;
    };
    FerryTask job;
    job.file.Assign(StoredText(value("filename")));
    std::string bytes;
    if (PercentDecoded(value("filebytes"), bytes) && !bytes.empty()) {
        job.diskPath = bytes;
        if (!job.file.IsOk())
            job.file.Assign(ReadableText(bytes));
    }
    job.size = job.LocalSize();
    job.account = StoredText(value("account"));
    job.password = StoredPassword::Decode(StoredText(value("password")));
    job.ip = StoredText(value("ip"));
    job.mac = StoredText(value("mac"));
    job.port = static_cast<int>(StoredNumber(value("port")));
    // As written: the worker refuses a destination that could end a command
    // early, and one read otherwise than written would send the file
    // elsewhere after a restart.
    job.destination = StoredText(value("destination"));
    job.status = FerryTask::Queued;
    // Only a name this program makes may be resumed or renamed, whatever
    // the file says; it is held to the rule of a stored deletion, since the
    // job's removal deletes it. Any other is dropped, and the job starts
    // again under a new name.
    const wxString upload = StoredText(value("upload"));
    if (FerryRemoteName::IsUploadName(upload)) {
        job.upload = upload;
        const wxString storedAs = StoredText(value("storedas"));
        if (FerryRemoteName::IsPlainName(storedAs))
            job.storedAs = storedAs;
        job.uploadFrom = ReadVersion(value("uploadsize"), value("uploadtime"));
    }
    return job;
}

std::string ReadWholeFile(const wxString& path)
{
    wxFile file;
    if (!wxFileExists(path) || !file.Open(path))
        return std::string();
    const wxFileOffset length = file.Length();
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    const ssize_t read = file.Read(text.data(), text.size());
    text.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return text;
}

} // namespace

namespace FerryTaskFile {

std::shared_ptr<const StoredForm> MakeStoredForm(const FerryTask& job)
{
    auto form = std::make_shared<StoredForm>();
    form->head += StoredEntry("FileName", job.file.GetFullPath());
    if (!job.diskPath.empty())
        form->head += StoredEntry("FileBytes", PercentEncoded(job.diskPath));
    form->head += StoredEntry("Account", job.account);
    form->head += StoredEntry("Password", StoredPassword::Encode(job.password));
    form->head += StoredEntry("Destination", job.destination);
    form->tail += StoredEntry("MAC", job.mac);
    form->tail += "Port=" + std::to_string(job.port) + "\n";
    if (!job.upload.empty())
        form->tail += StoredEntry("Upload", job.upload);
    form->upload = job.upload;
    return form;
}

std::string Format(const std::vector<StoredJob>& jobs)
{
    std::string text;
    text.reserve(jobs.size() * 200 + 32);
    text += "[Info]\nTask_Num=" + std::to_string(jobs.size()) + "\n";
    for (size_t i = 0; i < jobs.size(); ++i) {
        text += "[Task-" + std::to_string(i) + "]\n";
        text += jobs[i].form->head;
        text += StoredEntry("IP", jobs[i].ip);
        text += jobs[i].form->tail;
        if (!jobs[i].storedAs.empty())
            text += StoredEntry("StoredAs", jobs[i].storedAs);
        if (jobs[i].uploadFrom)
            text += VersionEntries(*jobs[i].uploadFrom);
    }
    return text;
}

std::vector<StoredJob> StoredJobs(const std::vector<FerryTask>& jobs)
{
    std::vector<StoredJob> stored;
    stored.reserve(jobs.size());
    for (const FerryTask& job : jobs)
        stored.push_back({MakeStoredForm(job), job.ip, job.storedAs, job.uploadFrom});
    return stored;
}

std::string Format(const std::vector<FerryTask>& jobs)
{
    return Format(StoredJobs(jobs));
}

bool Save(const wxString& path, const std::vector<StoredJob>& jobs)
{
    return WriteFileAtomically(std::string(path.fn_str()), Format(jobs));
}

bool Save(const wxString& path, const std::vector<FerryTask>& jobs)
{
    return WriteFileAtomically(std::string(path.fn_str()), Format(jobs));
}

// Not synced: a killed program loses nothing the kernel holds, and after a
// power cut the worst is one file sent again under another name.
bool AppendStoredAs(const wxString& path, const wxString& upload, const wxString& storedAs, bool create)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, "\n[Renamed]\n" + RenamedEntry(upload, storedAs));
    return close(fd) == 0 && written;
}

std::string RenamedEntry(const wxString& upload, const wxString& storedAs)
{
    return FerryRemoteName::UploadToken(upload).ToStdString() + "=" + IniGroups::Escape(StoredBytes(storedAs)) + "\n";
}

// Names chosen since the file was last written come after its groups.
void ApplyRenamed(const IniGroups::Entries& renamed, std::vector<FerryTask>& jobs)
{
    for (FerryTask& job : jobs) {
        if (job.upload.empty())
            continue;
        const auto found = renamed.find(FerryRemoteName::UploadToken(job.upload).ToStdString());
        const wxString name = found == renamed.end() ? wxString() : StoredText(found->second);
        if (FerryRemoteName::IsPlainName(name))
            job.storedAs = name;
    }
}

// Every line of a form starts with its key, and no value holds a line
// break, so a line is left out by its key.
std::string FormatNamed(const std::string& group, const StoredForm& form, const wxString& ip, bool withUpload)
{
    const std::string text = form.head + StoredEntry("IP", ip) + form.tail;
    const auto keyed = [&text](size_t start, const std::string& key) {
        return text.compare(start, key.size(), key) == 0;
    };
    std::string named = "[" + group + "]\n";
    for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (!keyed(start, "Password=") && (withUpload || !keyed(start, "Upload=")))
            named.append(text, start, end - start).append("\n");
    }
    return named;
}

FerryTask ReadNamed(const IniGroups::Entries& group)
{
    return ReadTask(group);
}

std::vector<FerryTask> Load(const wxString& path)
{
    return Read(IniGroups::Parse(ReadWholeFile(path)));
}

std::vector<FerryTask> Read(const IniGroups& file)
{
    const long count = TaskCount(file);
    std::vector<FerryTask> jobs;
    jobs.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        if (const IniGroups::Entries* entries = file.Find("Task-" + std::to_string(i)))
            jobs.push_back(ReadTask(*entries));
    }
    if (const IniGroups::Entries* renamed = file.Find("Renamed"))
        ApplyRenamed(*renamed, jobs);
    return jobs;
}

} // namespace FerryTaskFile
