#include "uploader/FerryRouter.h"

#include "uploader/AddFileList.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/GetMediaKind.h"
#include "uploader/MediaTagReader.h"
#include "uploader/StoredText.h"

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

bool Stopped(const FerryRouter::StopCheck& stop)
{
    return stop && stop();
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

// A listed file: its path's bytes on disk, a name that reads as text, and
// whether that name leads back to the bytes.
struct ListedFile {
    std::string bytes;
    wxString name;
    bool nameOpens = true;
    // The file's bytes for a job when its name does not open it.
    std::string DiskPath() const { return nameOpens ? std::string() : bytes; }
    bool operator<(const ListedFile& other) const { return bytes < other.bytes; }
};

// The toolkit may map bytes it cannot read to escapes that lead back to
// them but read as nobody's name; such a name is replaced.
ListedFile ListedFileOf(const std::string& bytes)
{
    const wxString readable = ReadableText(bytes);
    const wxString name(bytes.c_str(), *wxConvFileName);
    if (name == readable && std::string(name.fn_str()) == bytes)
        return {bytes, name, true};
    return {bytes, readable, false};
}

// Regular files below a folder, hidden ones included, in the order of their
// paths' bytes, which no two files share. Links
// to folders are not followed (a link loop would never end) and special
// files are left out (reading a pipe would block the upload). None when the
// stop check ends the listing: a huge tree must not hold up an exit.
std::optional<std::vector<ListedFile>> FilesBelow(const wxString& folder, const FerryRouter::StopCheck& stop)
{
    std::vector<ListedFile> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(std::string(folder.fn_str()), fs::directory_options::skip_permission_denied,
                                          error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        if (Stopped(stop))
            return std::nullopt;
        std::error_code ignored;
        if (walk->is_regular_file(ignored))
            files.push_back(ListedFileOf(walk->path().native()));
    }
    std::stable_sort(files.begin(), files.end());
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

void FerryRouter::KeepProgressIn(AddFileList& drops)
{
    progress = &drops;
}

bool FerryRouter::AddFiles(const AddFileItem& drop, const StopCheck& stop)
{
    const bool done = drop.dirChosen ? AddFolderDrop(drop, stop) : AddLooseFiles(drop, stop);
    if (startWorker)
        startWorker();
    return done;
}

void FerryRouter::AppendMiscToList(const FerryLogin& login, const wxString& base, bool dated, const wxString& sub,
                                   const wxFileName& file, const std::string& diskPath)
{
    const wxDateTime day = clock();
    queue.SetToday(day);

    FerryTask job;
    job.account = login.account;
    job.password = login.password;
    job.file = file;
    job.diskPath = diskPath;
    job.size = job.LocalSize();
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

bool FerryRouter::AddFolderDrop(const AddFileItem& drop, const StopCheck& stop)
{
    const wxString share = FerryRemoteName::WithoutControls(drop.share);
    for (size_t i = drop.routedPaths; i < drop.paths.size(); ++i) {
        if (Stopped(stop))
            return false;
        const wxString& path = drop.paths[i];
        if (!wxDirExists(path)) {
            Routed([&] { AppendMiscToList(drop.login, share, true, wxString(), wxFileName(path)); }, i + 1);
            continue;
        }
        if (!AddFolder(drop, i, stop))
            return false;
        Routed([] {}, i + 1);
    }
    return true;
}

// Each file keeps its place in the dropped tree: the folder's own name, then
// the folders between it and the file. A folder taken up again starts after
// the last file routed before.
bool FerryRouter::AddFolder(const AddFileItem& drop, size_t index, const StopCheck& stop)
{
    const wxString share = FerryRemoteName::WithoutControls(drop.share);
    const wxString root = WithoutTrailingSlashes(drop.paths[index]);
    const wxString ownName = root.AfterLast('/');
    const std::optional<std::vector<ListedFile>> files = FilesBelow(root, stop);
    if (!files)
        return false;
    const bool takenUp = index == drop.routedPaths;
    const auto routedBefore = [&](const ListedFile& file) {
        if (!takenUp)
            return false;
        if (!drop.routedUpToBytes.empty())
            return file.bytes <= drop.routedUpToBytes;
        return !drop.routedUpTo.empty() && file.name <= drop.routedUpTo;
    };
    for (const ListedFile& file : *files) {
        if (routedBefore(file))
            continue;
        if (Stopped(stop))
            return false;
        // Paths here use "/" only; a backslash is part of a name.
        const wxString sub = (ownName + file.name.Mid(root.length())).BeforeLast('/') + "/";
        Routed([&] { AppendMiscToList(drop.login, share, true, sub, wxFileName(file.name), file.DiskPath()); },
               index, file.name, file.bytes);
    }
    return true;
}

bool FerryRouter::AddLooseFiles(const AddFileItem& drop, const StopCheck& stop)
{
    const Bases bases{BaseFor(drop.shareList, "photo"), BaseFor(drop.shareList, "video"),
                      BaseFor(drop.shareList, "music")};
    for (size_t i = drop.routedPaths; i < drop.paths.size(); ++i) {
        if (Stopped(stop))
            return false;
        const wxFileName file(drop.paths[i]);
        wxString base = PublicBase;
        bool dated = true;
        switch (GetMediaKind(file)) {
        case MediaKindTorrent:
            base = TorrentBase;
            dated = false;
            break;
        case MediaKindImage:
            base = bases.photo;
            break;
        case MediaKindAudio:
            base = MusicFolder(bases.music, file);
            dated = false;
            break;
        case MediaKindVideo:
            base = bases.video;
            break;
        default:
            break;
        }
        Routed([&] { AppendMiscToList(drop.login, base, dated, wxString(), file); }, i + 1);
    }
    return true;
}

void FerryRouter::Routed(const std::function<void()>& makeJob, size_t routedPaths, const wxString& routedUpTo,
                         const std::string& routedUpToBytes)
{
    std::unique_lock<std::mutex> held;
    if (progress)
        held = progress->HoldRouting();
    makeJob();
    if (progress)
        progress->Advance(routedPaths, routedUpTo, routedUpToBytes);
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
