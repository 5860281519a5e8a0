#pragma once

#include <wx/string.h>

// The performer and album of an audio file; empty when unknown.
struct MediaTags {
    wxString performer;
    wxString album;
};

// Reads an audio file's tags. Routing asks through this so that tests can
// give tags without audio files.
class MediaTagReader {
public:
    virtual ~MediaTagReader() = default;
    virtual MediaTags Read(const wxString& path) = 0;
};
