/*
 * Checks the path with stat, opens it without blocking, checks the opened descriptor again with
 * fstat, and only then makes it blocking.
 */
#include "platform/OpenRegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const NotRegular = "not a regular file";

int Refuse(std::string& problem, const char* why)
{
    problem = why;
    return -1;
}

} // namespace

int OpenRegularFile(const std::string& path, struct stat& about, std::string& problem)
{
    problem.clear();
    if (stat(path.c_str(), &about) != 0)
        return Refuse(problem, std::strerror(errno));
    if (!S_ISREG(about.st_mode))
        return Refuse(problem, NotRegular);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Refuse(problem, std::strerror(errno));
    // fstat overwrites about, so the caller gets the state of the file that was actually opened.
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        close(fd);
        return Refuse(problem, NotRegular);
    }
    const int flags = fcntl(fd, F_GETFL);
    // If F_GETFL fails, the descriptor is returned still non-blocking.
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string DescriptorPath(int fd)
{
    // This is Linux's /proc entry for the descriptor, and it stays valid only while fd is open.
    return "/proc/self/fd/" + std::to_string(fd);
}
