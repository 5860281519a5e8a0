#pragma once

#include <wx/string.h>

// Where the program keeps the user's files. Everything derives from the home
// folder ($HOME), so a test that sets a temporary home gets a private set.
namespace UserPaths {

// The per-user data folder, ~/Lodestar.
wxString DataDir();

// Creates the data folder for the user alone when it is missing.
// True when it exists afterwards.
bool EnsureDataDir();

// ~/Lodestar/Lodestar.conf
wxString ConfigFile();

// The single-instance lock. It must not be the data folder's name, or the
// lock file and the folder would fight over ~/Lodestar: it is a file of its
// own, named per user, in the user's runtime folder when there is one, else
// in the home folder.
wxString InstanceLockName();
wxString InstanceLockDir();

// A folder that only this user can enter: $XDG_RUNTIME_DIR when it is the
// user's own and closed to others, else /tmp/lodestar-<uid>, made so; empty
// when neither can be had.
wxString PrivateRuntimeDir();
// The socket by which a second start reaches the running program; empty
// when there is no private folder for it.
wxString InstanceSocket();

// Marker files beside the user's data: their mere presence switches a
// behaviour on (the build time in Help; devices of every customer accepted).
wxString BuildTimeMarker();
wxString AllCustomersMarker();

} // namespace UserPaths
