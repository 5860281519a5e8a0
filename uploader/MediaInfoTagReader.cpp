#include "uploader/MediaInfoTagReader.h"

#include "platform/OpenRegularFile.h"

#include <unistd.h>

MediaInfoTagReader::MediaInfoTagReader(std::string libraryName) : library(std::move(libraryName)) {}

// The library opens the file by name and would wait on a named pipe for a
// writer; it gets the name of a regular file this reader holds open instead.
MediaTags MediaInfoTagReader::Read(const wxString& path)
{
    MediaTags tags;
    if (!library.Load())
        return tags;
    struct stat about;
    std::string problem;
    const int fd = OpenRegularFile(std::string(path.fn_str()), about, problem);
    if (fd < 0)
        return tags;
    if (void* handle = library.MediaInfo_New()) {
        library.MediaInfo_Option(handle, L"Info_Version", L"0.7.27;Ferry;1.00");
        library.MediaInfo_Open(handle, wxString(DescriptorPath(fd)).wc_str());
        tags.performer = Inform(handle, L"General;%Performer%");
        tags.album = Inform(handle, L"General;%Album%");
        library.MediaInfo_Close(handle);
        library.MediaInfo_Delete(handle);
    }
    close(fd);
    return tags;
}

wxString MediaInfoTagReader::Inform(void* handle, const wchar_t* request)
{
    library.MediaInfo_Option(handle, L"Inform", request);
    const wchar_t* text = library.MediaInfo_Inform(handle, 0);
    return text ? wxString(text) : wxString();
}
