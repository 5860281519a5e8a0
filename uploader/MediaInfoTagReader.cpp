#include "uploader/MediaInfoTagReader.h"

MediaInfoTagReader::MediaInfoTagReader(std::string libraryName) : library(std::move(libraryName)) {}

MediaTags MediaInfoTagReader::Read(const wxString& path)
{
    MediaTags tags;
    if (!library.Load())
        return tags;
    void* handle = library.MediaInfo_New();
    if (!handle)
        return tags;
    library.MediaInfo_Option(handle, L"Info_Version", L"0.7.27;Ferry;1.00");
    library.MediaInfo_Open(handle, path.wc_str());
    tags.performer = Inform(handle, L"General;%Performer%");
    tags.album = Inform(handle, L"General;%Album%");
    library.MediaInfo_Close(handle);
    library.MediaInfo_Delete(handle);
    return tags;
}

wxString MediaInfoTagReader::Inform(void* handle, const wchar_t* request)
{
    library.MediaInfo_Option(handle, L"Inform", request);
    const wchar_t* text = library.MediaInfo_Inform(handle, 0);
    return text ? wxString(text) : wxString();
}
