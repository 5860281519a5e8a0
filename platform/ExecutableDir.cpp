/*
 * Reads the /proc/self/exe link and keeps everything before its last slash; a failed read or a
 * path without a slash gives an empty string.
 */
#include "platform/ExecutableDir.h"

#include <limits.h>
#include <unistd.h>

std::string ExecutableDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string exe(path, static_cast<size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}
