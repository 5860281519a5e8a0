#pragma once

#include "uploader/FileVersion.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// The local file of an upload, opened for reading (and its size read)
// before anything is sent, so that a file that vanished or cannot be read
// never truncates the server's copy. Only regular files open; a named pipe
// or a device is refused without waiting on it.
class UploadSource
{
public:
    // `path` in the file system's bytes.
    explicit UploadSource(const std::string& path);
    ~UploadSource();
    UploadSource(const UploadSource&) = delete;
    UploadSource& operator=(const UploadSource&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // Why the file did not open.
    wxString Problem() const { return problem; }
    uint64_t Size() const { return version.size; }
    // The file's size and modification time when it opened.
    const FileVersion& Version() const { return version; }
    // False once the file's size or modification time differs from what
    // they were when it opened: what was sent may mix two versions.
    bool Unchanged() const;
    bool Seek(uint64_t offset);
    // Steps back over bytes that were read but not sent.
    bool SeekBack(size_t bytes);
    // Bytes read, 0 at the end, -1 on a read error.
    ssize_t Read(char* buffer, size_t capacity);

private:
    int fd = -1;
    FileVersion version;
    wxString problem;
};
