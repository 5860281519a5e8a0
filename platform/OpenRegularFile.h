#pragma once

#include <string>
#include <sys/stat.h>

// Opens a local file for reading only when it is a regular file. A named
// pipe, socket or device is refused without an open that could wait for a
// writer: the path is looked at first, the open never blocks, and what was
// opened is looked at again, so a pipe put in the file's place meanwhile is
// refused too. The descriptor (close-on-exec) is then an ordinary blocking
// one. -1 on refusal or failure, with `problem` saying why.
int OpenRegularFile(const std::string& path, struct stat& about, std::string& problem);

// A name under which the opened file itself opens again, whatever its path
// names by then; for libraries that take a name, not a descriptor.
std::string DescriptorPath(int fd);
