#pragma once

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace UnreadableFileDetail {

constexpr uid_t Nobody = 65534;

// The child's exit status from body, run as nobody when the caller is root.
inline int RunInChild(const std::function<int()>& body, const std::function<bool()>& check)
{
    const bool asRoot = geteuid() == 0;
    const pid_t child = fork();
    if (child == 0) {
        if (asRoot && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(125);
        if (!check())
            _exit(126);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace UnreadableFileDetail

// Runs body in a child process for which the file really cannot be opened,
// while the folder around it can be written: root reads any file, so as
// root the child runs as nobody and the file stays root's with mode 0600;
// as anyone else the file's mode becomes 0. The result is the child's exit
// status from body (-1 when it could not run).
inline int RunWithUnreadableFile(const std::string& file, const std::string& folder, const std::function<int()>& body)
{
    if (chmod(file.c_str(), geteuid() == 0 ? 0600 : 0) != 0 || chmod(folder.c_str(), 0777) != 0)
        return -1;
    return UnreadableFileDetail::RunInChild(body, [&file] { return open(file.c_str(), O_RDONLY) < 0; });
}

// Runs body in a child process that may open the file for reading only (as
// root: as nobody, with the file root's, mode 0644), in a folder it may
// write.
inline int RunWithReadOnlyFile(const std::string& file, const std::string& folder, const std::function<int()>& body)
{
    if (chmod(file.c_str(), geteuid() == 0 ? 0644 : 0444) != 0 || chmod(folder.c_str(), 0777) != 0)
        return -1;
    return UnreadableFileDetail::RunInChild(
        body, [&file] { return access(file.c_str(), R_OK) == 0 && access(file.c_str(), W_OK) != 0; });
}

// Runs body in a child process that may read the folder but make nothing in
// it (as root: as nobody, with the folder root's, mode 0555).
inline int RunInReadOnlyFolder(const std::string& folder, const std::function<int()>& body)
{
    if (chmod(folder.c_str(), 0555) != 0)
        return -1;
    const int status = UnreadableFileDetail::RunInChild(
        body, [&folder] { return access(folder.c_str(), W_OK) != 0 && access(folder.c_str(), R_OK) == 0; });
    chmod(folder.c_str(), 0700);
    return status;
}
