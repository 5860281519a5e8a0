// Stands in for file systems whose locks the tests cannot mount: flock is
// refused as the words in $LODESTAR_FLOCK_REFUSES say: "folders", as by a
// file system that locks no folders (ENOLCK); "read-only", as by a network
// file system whose locks need a descriptor open for writing (EBADF).
// Without the variable every lock goes through. Linked into a test, or
// preloaded (LD_PRELOAD) into the program.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool Refuses(const char* word)
{
    const char* refused = std::getenv("LODESTAR_FLOCK_REFUSES");
    return refused && std::strstr(refused, word);
}

// The error that refuses a lock on this descriptor, or 0.
int Refusal(int fd)
{
    struct stat about {};
    if (Refuses("folders") && fstat(fd, &about) == 0 && S_ISDIR(about.st_mode))
        return ENOLCK;
    const int flags = fcntl(fd, F_GETFL);
    if (Refuses("read-only") && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY)
        return EBADF;
    return 0;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const int refusal = Refusal(fd)) {
        errno = refusal;
        return -1;
    }
    return real(fd, operation);
}
