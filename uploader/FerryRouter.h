#pragma once

#include "uploader/AddFileItem.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <atomic>
#include <functional>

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

    // A set stop flag ends the routing between two files.
    void AddFiles(const AddFileItem& drop, const std::atomic<bool>* stop = nullptr);

    // One job: base, "/", the date folder and "/" when dated, sub (empty or
    // ending with "/"), the file's name. The login comes from the drop.
    void AppendMiscToList(const FerryLogin& login, const wxString& base, bool dated, const wxString& sub,
                          const wxFileName& file);

private:
    struct Bases;

    void AddFolderDrop(const AddFileItem& drop, const std::atomic<bool>* stop);
    void AddFolder(const AddFileItem& drop, const wxString& folder, const std::atomic<bool>* stop);
    void AddLooseFiles(const AddFileItem& drop, const std::atomic<bool>* stop);
    wxString MusicFolder(const wxString& musicBase, const wxFileName& file);

    FerryJobQueue& queue;
    MediaTagReader& tags;
    std::function<wxDateTime()> clock;
    std::function<void()> startWorker;
};
