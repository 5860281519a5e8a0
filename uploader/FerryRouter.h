#pragma once

#include "uploader/AddFileItem.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AddFileList;
class FerryJobQueue;
class MediaTagReader;

// Turns one accepted drop into upload jobs. A drop that held a folder goes,
// folder trees and loose files alike, under a dated folder of the chosen
// share. Loose files of a drop without a folder go by kind: torrents to the
// download folder, pictures and videos under dated folders of the photo and
// video shares, music under performer and album folders of the music share,
// the rest under a dated folder of the public share. Runs on the add-file
// thread; every job joins the queue as soon as it is built.
class FerryRouter {
public:
    FerryRouter(FerryJobQueue& queue, MediaTagReader& tags);

    // Where today's date comes from (the local date by default).
    void SetClock(std::function<wxDateTime()> today);
    // Called once a drop is routed, to start the FTP worker.
    void SetWorkerStarter(std::function<void()> start);

    // The list whose first drop is the one being routed: its progress is
    // kept there, file by file, so that a drop cut short can be taken up
    // where it stopped.
    void KeepProgressIn(AddFileList& drops);

    // Asked between two files, and while a folder is listed.
    using StopCheck = std::function<bool()>;

    // Routes the drop from where its progress says; true when it is routed
    // completely, false when the stop check cut it short.
    bool AddFiles(const AddFileItem& drop, const StopCheck& stop = StopCheck());

    // One job: base, "/", the date folder and "/" when dated, sub (empty or
    // ending with "/"), the file's name. The login comes from the drop.
    // `diskPath` is the file's path in bytes when `file` is only its
    // readable form (FerryTask::diskPath).
    void AppendMiscToList(const FerryLogin& login, const wxString& base, bool dated, const wxString& sub,
                          const wxFileName& file, const std::string& diskPath = std::string());

private:
    struct Bases;

    bool AddFolderDrop(const AddFileItem& drop, const StopCheck& stop);
    bool AddFolder(const AddFileItem& drop, size_t index, const StopCheck& stop);
    bool AddLooseFiles(const AddFileItem& drop, const StopCheck& stop);
    wxString MusicFolder(const wxString& musicBase, const wxFileName& file);
    // Makes one job and moves the drop's progress past it, as one step.
    void Routed(const std::function<void()>& makeJob, size_t routedPaths, const wxString& routedUpTo = wxString(),
                const std::string& routedUpToBytes = std::string());

    FerryJobQueue& queue;
    AddFileList* progress = nullptr;
    MediaTagReader& tags;
    std::function<wxDateTime()> clock;
    std::function<void()> startWorker;
};
