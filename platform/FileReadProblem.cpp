#include "platform/FileReadProblem.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

wxString Reason(int error)
{
    std::string text = std::generic_category().message(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return wxString::FromUTF8(text);
}

} // namespace

// Opening is not enough: a folder opens but does not read.
wxString FileReadProblem(const wxString& path)
{
    const int file = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return errno == ENOENT ? wxString() : Reason(errno);
    char byte;
    ssize_t n;
    do
        n = read(file, &byte, 1);
    while (n < 0 && errno == EINTR);
    const int error = errno;
    close(file);
    return n < 0 ? Reason(error) : wxString();
}
