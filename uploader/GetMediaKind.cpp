/*
 * Gives a file's media kind by looking up its lower-cased extension in a table built once, on
 * first use, from the four extension lists in kind order.
 */
#include "uploader/GetMediaKind.h"

#include "discovery/MediaExtensions.h"

#include <map>

namespace {

template <typename List>
void AddKind(std::map<wxString, int>& kinds, const List& extensions, int kind)
{
    for (const char* extension : extensions)
        kinds.emplace(extension, kind);  // an extension listed earlier keeps its kind
}

// Built once: routing a large drop asks for every file.
const std::map<wxString, int>& KindsByExtension()
{
    static const std::map<wxString, int> kinds = [] {
        std::map<wxString, int> built;
        AddKind(built, TorrentExtensions, MediaKindTorrent);
        AddKind(built, ImageExtensions, MediaKindImage);
        AddKind(built, AudioExtensions, MediaKindAudio);
        AddKind(built, VideoExtensions, MediaKindVideo);
        return built;
    }();
    return kinds;
}

} // namespace

int GetMediaKind(const wxFileName& file)
{
    // Only a path with neither name nor extension is none; a name with an unlisted extension, or
    // with no extension at all, counts as other.
    if (file.GetName().empty() && file.GetExt().empty())
        return MediaKindNone;
    const auto found = KindsByExtension().find(file.GetExt().Lower());
    return found == KindsByExtension().end() ? MediaKindOther : found->second;
}
