#pragma once

#include "platform/MediaInfoLibrary.h"
#include "uploader/MediaTagReader.h"

// Tags through the media-tag library, opened at the first audio file. When
// the library is missing every file reads as untagged, and the next file
// tries to open it again. One thread only (the add-file thread).
class MediaInfoTagReader : public MediaTagReader {
public:
    explicit MediaInfoTagReader(std::string libraryName = MediaInfoLibrary::DefaultName);

    MediaTags Read(const wxString& path) override;

private:
    wxString Inform(void* handle, const wchar_t* request);

    MediaInfoLibrary library;
};
