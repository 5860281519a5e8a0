#pragma once

#include "uploader/FerryLogin.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// One accepted drop, waiting to be routed. Besides what was dropped it
// carries the login and the device's share list as they stood when the drop
// was accepted, so the add-file thread reads nothing the GUI thread writes.
struct AddFileItem {
    // The drop list's name for the drop, never reused in a run; 0 until it
    // joins a list. Not stored: a stored drop is known by what it holds.
    uint64_t id = 0;
    wxArrayString paths;  // the dropped names, in drop order
    wxString share;       // the share chosen for a drop that held a folder
    bool dirChosen = false;
    FerryLogin login;
    std::vector<wxString> shareList;  // "name,permission" entries

    // How far routing came before it was cut short (an exit): the names
    // before routedPaths are done, and of the folder named at routedPaths
    // the files up to routedUpToBytes, the path of the last one routed as
    // its bytes on disk, in the order of those bytes: two files can share
    // one readable name, never their bytes. routedUpTo is that path's
    // readable form, which task files of older versions hold alone; such a
    // progress counts the files up to it by their readable names, as those
    // versions routed them. The rest is routed later.
    size_t routedPaths = 0;
    wxString routedUpTo;
    std::string routedUpToBytes;
};
