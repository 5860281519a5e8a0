/*
 * Opens the media-tag library with dlopen and fills the six call pointers from it; Load and Unload
 * keep the pointers set only while the module is open.
 */
#include "platform/MediaInfoLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
bool Resolve(void* module, const char* symbol, Fn& target)
{
    // dlsym returns void*, which POSIX lets be cast to the call's function pointer type.
    target = reinterpret_cast<Fn>(dlsym(module, symbol));
    return target != nullptr;
}

} // namespace

const char* const MediaInfoLibrary::DefaultName = "libmediainfo.so.0";

MediaInfoLibrary::MediaInfoLibrary(std::string libraryName) : name(std::move(libraryName)) {}

MediaInfoLibrary::~MediaInfoLibrary()
{
    Unload();
}

bool MediaInfoLibrary::Load()
{
    if (module)
        return true;
    // RTLD_NOW resolves the library's own symbols at once, so a broken library fails here and not
    // at a later call.
    module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    const bool complete = Resolve(module, "MediaInfo_New", MediaInfo_New) &&
                          Resolve(module, "MediaInfo_Option", MediaInfo_Option) &&
                          Resolve(module, "MediaInfo_Open", MediaInfo_Open) &&
                          Resolve(module, "MediaInfo_Inform", MediaInfo_Inform) &&
                          Resolve(module, "MediaInfo_Close", MediaInfo_Close) &&
                          Resolve(module, "MediaInfo_Delete", MediaInfo_Delete);
    // If any of the six calls is missing, the library is closed again, so IsLoaded stays false and
    // no partial set of pointers is left.
    if (!complete)
        Unload();
    return complete;
}

void MediaInfoLibrary::Unload()
{
    if (module)
        dlclose(module);
    module = nullptr;
    MediaInfo_New = nullptr;
    MediaInfo_Option = nullptr;
    MediaInfo_Open = nullptr;
    MediaInfo_Inform = nullptr;
    MediaInfo_Close = nullptr;
    MediaInfo_Delete = nullptr;
}
