#include "uploader/GetMediaKind.h"

#include "discovery/MediaExtensions.h"

#include <algorithm>

namespace {

template <typename List>
bool Lists(const List& extensions, const wxString& extension)
{
    return std::any_of(extensions.begin(), extensions.end(),
                       [&extension](const char* listed) { return extension == listed; });
}

} // namespace

int GetMediaKind(const wxFileName& file)
{
    if (file.GetName().empty() && file.GetExt().empty())
        return MediaKindNone;
    const wxString extension = file.GetExt().Lower();
    if (Lists(TorrentExtensions, extension))
        return MediaKindTorrent;
    if (Lists(ImageExtensions, extension))
        return MediaKindImage;
    if (Lists(AudioExtensions, extension))
        return MediaKindAudio;
    if (Lists(VideoExtensions, extension))
        return MediaKindVideo;
    return MediaKindOther;
}
