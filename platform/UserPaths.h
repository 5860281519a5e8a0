#pragma once

#include <wx/string.h>

#include <cstdint>

// Where the program keeps the user's files. Everything derives from the home
// folder ($HOME), so a test that sets a temporary home gets a private set.
namespace UserPaths {

// The per-user data folder, ~/Lodestar.
wxString DataDir();

// Creates the data folder for the user alone when it is missing.
// True when it exists afterwards.
bool EnsureDataDir();

// True when files can be made and replaced in the data folder.
bool DataDirWritable();

// ~/Lodestar/Lodestar.conf
wxString ConfigFile();

// NetDrives.conf: the drive letters kept for the next start.
wxString NetDrivesFile();
// FerryTask.conf: the upload queue kept across restarts.
wxString TaskFile();
// Where the upload queue is kept while FerryTask.conf cannot be read, so
// that the jobs of that run are not lost and the unread file not replaced.
wxString KeptTaskFile();

// Sizes that no real file of the kind reaches; a larger one is not read (it
// counts as unreadable), since reading it whole would hold the start. A
// settings file holds a few dozen entries. A queue file is the program's
// own, so its limit lies beyond any queue the program can hold: some 220
// bytes a job on disk (50,000 jobs take 11 MB, more where paths are long)
// against some 3 KB a job in memory. A photo library of a few hundred
// thousand files dropped at once writes tens of megabytes; a file of 256 MB
// would stand for a million jobs or more, and some 3 GB held for them.
constexpr uint64_t SettingsFileLimit = uint64_t(1) << 20;
constexpr uint64_t QueueFileLimit = uint64_t(256) << 20;

// One program runs per data folder: the single-instance lock and the socket
// by which a later start reaches the running program both belong to the
// data folder, whatever else differs between two starts ($XDG_RUNTIME_DIR
// is there for one and not for another under su, sudo -u, ssh or cron).
// The lock is on the folder itself; this is the file that earlier builds
// lock instead, taken beside it, and alone where the folder cannot be
// locked.
wxString InstanceLockFile();
// The socket lies in the data folder. Where that path is too long for a
// socket's address, it lies in the user's private folder under /tmp, named
// after the data folder's real path; empty when that folder is not the
// user's alone.
wxString InstanceSocket();

// Marker files beside the user's data: their mere presence switches a
// behaviour on (the build time in Help; devices of every customer accepted).
wxString BuildTimeMarker();
wxString AllCustomersMarker();

} // namespace UserPaths
