#include "uploader/FerryRouter.h"

#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/GetMediaKind.h"
#include "uploader/MediaTagReader.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const TorrentBase = "admin/download/torrent";
const char* const PublicBase = "public";

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

// The literal word when any share entry (name and permission) contains it.
wxString BaseFor(const std::vector<wxString>& shareList, const char* word)
{
    const bool found = std::any_of(shareList.begin(), shareList.end(),
                                   [word](const wxString& entry) { return entry.Contains(word); });
    return found ? wxString(word) : wxString(PublicBase);
}

wxString WithoutTrailingSlashes(const wxString& path)
{
    wxString trimmed(path);
    while (trimmed.length() > 1 && trimmed.EndsWith("/"))
        trimmed.RemoveLast();
    return trimmed;
}

// Regular files below a folder, hidden ones included, in name order. Links
// to folders are not followed (a link loop would never end) and special
// files are left out (reading a pipe would block the upload), as are names
// that do not convert to text (they could be neither opened nor named).
std::vector<wxString> FilesBelow(const wxString& folder)
{
    std::vector<wxString> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(std::string(folder.fn_str()), fs::directory_options::skip_permission_denied,
                                          error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        std::error_code ignored;
        if (!walk->is_regular_file(ignored))
            continue;
        const wxString name(walk->path().native().c_str(), *wxConvFileName);
        if (!name.empty())
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

struct FerryRouter::Bases {
    wxString photo;
    wxString video;
    wxString music;
};

FerryRouter::FerryRouter(FerryJobQueue& jobQueue, MediaTagReader& tagReader)
    : queue(jobQueue), tags(tagReader), clock([] { return wxDateTime::Today(); })
{
}

void FerryRouter::SetClock(std::function<wxDateTime()> today)
{
    clock = std::move(today);
}

void FerryRouter::SetWorkerStarter(std::function<void()> start)
{
    startWorker = std::move(start);
}

void FerryRouter::AddFiles(const AddFileItem& drop, const std::atomic<bool>* stop)
{
    if (drop.dirChosen)
        AddFolderDrop(drop, stop);
    else
        AddLooseFiles(drop, stop);
    if (startWorker)
        startWorker();
}

void FerryRouter::AppendMiscToList(const FerryLogin& login, const wxString& base, bool dated, const wxString& sub,
                                   const wxFileName& file)
{
    const wxDateTime day = clock();
    queue.SetToday(day);

    FerryTask job;
    job.account = login.account;
    job.password = login.password;
    job.file = file;
    job.size = file.GetSize().GetValue();
    job.ip = login.ip;
    job.mac = login.mac;
    job.port = login.port;
    job.destination = base + "/";
    if (dated)
        job.destination += day.Format("%Y-%m-%d") + "/";
    job.destination += FerryRemoteName::WithoutControls(sub + file.GetFullName());

    wxLogMessage("------------------------------\nfile.fullpath=(%s)\nfile size=%s\naccound=(%s)\nIP=(%s)\nPort=(%d)",
                 file.GetFullPath(), wxULongLong(job.size).ToString(), job.account, job.ip, job.port);
    queue.AddJob(std::move(job));
}

void FerryRouter::AddFolderDrop(const AddFileItem& drop, const std::atomic<bool>* stop)
{
    const wxString share = FerryRemoteName::WithoutControls(drop.share);
    for (const wxString& path : drop.paths) {
        if (Stopped(stop))
            return;
        if (wxDirExists(path))
            AddFolder(drop, path, stop);
        else
            AppendMiscToList(drop.login, share, true, wxString(), wxFileName(path));
    }
}

// Each file keeps its place in the dropped tree: the folder's own name, then
// the folders between it and the file.
void FerryRouter::AddFolder(const AddFileItem& drop, const wxString& folder, const std::atomic<bool>* stop)
{
    const wxString share = FerryRemoteName::WithoutControls(drop.share);
    const wxString root = WithoutTrailingSlashes(folder);
    const wxString ownName = root.AfterLast('/');
    for (const wxString& file : FilesBelow(root)) {
        if (Stopped(stop))
            return;
        // Paths here use "/" only; a backslash is part of a name.
        const wxString sub = (ownName + file.Mid(root.length())).BeforeLast('/') + "/";
        AppendMiscToList(drop.login, share, true, sub, wxFileName(file));
    }
}

void FerryRouter::AddLooseFiles(const AddFileItem& drop, const std::atomic<bool>* stop)
{
    const Bases bases{BaseFor(drop.shareList, "photo"), BaseFor(drop.shareList, "video"),
                      BaseFor(drop.shareList, "music")};
    for (const wxString& path : drop.paths) {
        if (Stopped(stop))
            return;
        const wxFileName file(path);
        switch (GetMediaKind(file)) {
        case MediaKindTorrent:
            AppendMiscToList(drop.login, TorrentBase, false, wxString(), file);
            break;
        case MediaKindImage:
            AppendMiscToList(drop.login, bases.photo, true, wxString(), file);
            break;
        case MediaKindAudio:
            AppendMiscToList(drop.login, MusicFolder(bases.music, file), false, wxString(), file);
            break;
        case MediaKindVideo:
            AppendMiscToList(drop.login, bases.video, true, wxString(), file);
            break;
        default:
            AppendMiscToList(drop.login, PublicBase, true, wxString(), file);
        }
    }
}

wxString FerryRouter::MusicFolder(const wxString& musicBase, const wxFileName& file)
{
    const MediaTags found = tags.Read(file.GetFullPath());
    const wxString performer = FerryRemoteName::SafeFolderName(found.performer);
    const wxString album = FerryRemoteName::SafeFolderName(found.album);
    wxString base = musicBase;
    if (!performer.empty())
        base += "/" + performer;
    if (!album.empty())
        base += "/" + album;
    return base;
}
