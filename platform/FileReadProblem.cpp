#include "platform/FileReadProblem.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const char* const NotRegular = "not a regular file";

} // namespace

wxString ErrorText(int error)
{
    std::string text = std::generic_category().message(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return wxString::FromUTF8(text);
}

// Only a regular file can be read without a wait: a named pipe would hold a
// reader until a writer comes, and a device may never end. What opened is
// looked at again, in case another kind of file took the path meanwhile.
// Opening is not enough either: a folder opens but does not read.
wxString FileReadProblem(const wxString& path, uint64_t sizeLimit)
{
    struct stat about {};
    if (stat(path.fn_str(), &about) != 0)
        return errno == ENOENT ? wxString() : ErrorText(errno);
    if (S_ISDIR(about.st_mode))
        return ErrorText(EISDIR);
    if (!S_ISREG(about.st_mode))
        return NotRegular;
    const int file = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return errno == ENOENT ? wxString() : ErrorText(errno);
    if (fstat(file, &about) != 0 || !S_ISREG(about.st_mode)) {
        close(file);
        return NotRegular;
    }
    if (static_cast<uint64_t>(about.st_size) > sizeLimit) {
        close(file);
        return ErrorText(EFBIG);
    }
    char byte;
    ssize_t n;
    do
        n = read(file, &byte, 1);
    while (n < 0 && errno == EINTR);
    const int error = errno;
    close(file);
    return n < 0 ? ErrorText(error) : wxString();
}
