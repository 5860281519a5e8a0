#include "uploader/FerryTaskFile.h"

#include "platform/AtomicFile.h"
#include "platform/StoredPassword.h"
#include "uploader/FerryRemoteName.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>

namespace {

// A value as the toolkit's configuration reader reads it back: quoted when
// it starts with a space or a quote, with line ends, tabs, backslashes (and
// quotes inside quotes) escaped.
wxString EscapedValue(const wxString& value)
{
    if (value.empty())
        return value;
    const bool quoted = wxIsspace(value[0]) || value[0] == '"';
    wxString out;
    out.reserve(value.length() + 2);
    if (quoted)
        out += '"';
    for (wxUniChar c : value) {
        switch (c.GetValue()) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += quoted ? "\\\"" : "\"";
            break;
        default:
            out += c;
        }
    }
    if (quoted)
        out += '"';
    return out;
}

void AppendEntry(wxString& text, const char* key, const wxString& value)
{
    text << key << '=' << EscapedValue(value) << '\n';
}

void AppendTask(wxString& text, size_t index, const FerryTask& job)
{
    text << "[Task-" << index << "]\n";
    AppendEntry(text, "FileName", job.file.GetFullPath());
    AppendEntry(text, "Account", job.account);
    AppendEntry(text, "Password", StoredPassword::Encode(job.password));
    AppendEntry(text, "Destination", job.destination);
    AppendEntry(text, "IP", job.ip);
    AppendEntry(text, "MAC", job.mac);
    text << "Port=" << job.port << '\n';
}

// A hand-made or damaged file may claim more tasks than it holds.
long TaskCount(wxFileConfig& file)
{
    const long claimed = file.ReadLong("/Info/Task_Num", 0);
    file.SetPath("/");
    const long groups = static_cast<long>(file.GetNumberOfGroups(false));
    return std::clamp(claimed, 0L, groups);
}

FerryTask ReadTask(wxFileConfig& file, const wxString& group)
{
    FerryTask job;
    job.file.Assign(file.Read(group + "/FileName", wxString()));
    const wxULongLong size = job.file.GetSize();
    job.size = size.GetValue();
    job.account = file.Read(group + "/Account", wxString());
    job.password = StoredPassword::Decode(file.Read(group + "/Password", wxString()));
    job.ip = file.Read(group + "/IP", wxString());
    job.mac = file.Read(group + "/MAC", wxString());
    job.port = static_cast<int>(file.ReadLong(group + "/Port", 0));
    job.destination = FerryRemoteName::WithoutControls(file.Read(group + "/Destination", wxString()));
    job.status = FerryTask::Queued;
    return job;
}

} // namespace

namespace FerryTaskFile {

std::string Format(const std::vector<FerryTask>& jobs)
{
    wxString text;
    text.reserve(jobs.size() * 256);
    text << "[Info]\nTask_Num=" << jobs.size() << '\n';
    for (size_t i = 0; i < jobs.size(); ++i)
        AppendTask(text, i, jobs[i]);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

bool Save(const wxString& path, const std::vector<FerryTask>& jobs)
{
    return WriteFileAtomically(std::string(path.fn_str()), Format(jobs));
}

std::vector<FerryTask> Load(const wxString& path)
{
    std::vector<FerryTask> jobs;
    if (!wxFileExists(path))
        return jobs;
    // Damaged lines are skipped; the reader's complaints about them would
    // only repeat that.
    wxLogNull quiet;
    wxFileInputStream in(path);
    if (!in.IsOk())
        return jobs;
    wxFileConfig file(in, wxConvAuto());
    const long count = TaskCount(file);
    for (long i = 0; i < count; ++i) {
        const wxString group = wxString::Format("/Task-%ld", i);
        if (file.HasGroup(group))
            jobs.push_back(ReadTask(file, group));
    }
    return jobs;
}

} // namespace FerryTaskFile
