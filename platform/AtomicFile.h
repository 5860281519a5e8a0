#pragma once

#include <string>
#include <sys/types.h>

// Replaces a file's contents so that a crash or a full disk never leaves a
// half-written file: the data go to a temporary file beside it, are flushed
// to the disk, and the temporary file is renamed over the old one. The file
// is created with the given mode (the user alone by default).
// False when any step fails, with errno telling why; the old file then
// stays as it was.
bool WriteFileAtomically(const std::string& path, const std::string& data, mode_t mode = 0600);

// Writes all of data to an open file, going on after a write that a signal
// cut short; false when the file takes no more.
bool WriteAll(int fd, const std::string& data);
