#pragma once

#include <wx/filename.h>

// Kinds of media that decide where a loose dropped file goes.
enum MediaKind : int {
    MediaKindNone = 0,     // neither a name nor an extension
    MediaKindTorrent = 1,
    MediaKindImage = 2,
    MediaKindAudio = 3,
    MediaKindVideo = 4,
    MediaKindOther = 5,
};

// By the lower-cased extension, the lists searched in the kinds' order, so
// an extension in two lists takes the earlier kind ("3gp" is audio).
int GetMediaKind(const wxFileName& file);
