#pragma once

#include <cstddef>
#include <string>

// The media-tag library, opened by name at run time so that the program
// works without it. The six calls are the library's C interface with wide
// texts; each is null until Load succeeds.
class MediaInfoLibrary {
public:
    using NewFn = void* (*)();
    using OptionFn = const wchar_t* (*)(void* handle, const wchar_t* option, const wchar_t* value);
    using OpenFn = size_t (*)(void* handle, const wchar_t* path);
    using InformFn = const wchar_t* (*)(void* handle, size_t reserved);
    using CloseFn = void (*)(void* handle);
    using DeleteFn = void (*)(void* handle);

    // The name the system's loader looks for.
    static const char* const DefaultName;

    explicit MediaInfoLibrary(std::string name = DefaultName);
    ~MediaInfoLibrary();
    MediaInfoLibrary(const MediaInfoLibrary&) = delete;
    MediaInfoLibrary& operator=(const MediaInfoLibrary&) = delete;

    // Opens the library when it is not open yet; a failed attempt is made
    // again at the next call. True when all six calls are there.
    bool Load();
    bool IsLoaded() const { return module != nullptr; }

    NewFn MediaInfo_New = nullptr;
    OptionFn MediaInfo_Option = nullptr;
    OpenFn MediaInfo_Open = nullptr;
    InformFn MediaInfo_Inform = nullptr;
    CloseFn MediaInfo_Close = nullptr;
    DeleteFn MediaInfo_Delete = nullptr;

private:
    void Unload();

    std::string name;
    void* module = nullptr;
};
