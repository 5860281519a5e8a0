#pragma once

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process for which the file really cannot be opened,
// while the folder around it can be written: root reads any file, so as
// root the child runs as nobody and the file stays root's with mode 0600;
// as anyone else the file's mode becomes 0. The result is the child's exit
// status from body (-1 when it could not run).
inline int RunWithUnreadableFile(const std::string& file, const std::string& folder, const std::function<int()>& body)
{
    constexpr uid_t Nobody = 65534;
    const bool asRoot = geteuid() == 0;
    if (chmod(file.c_str(), asRoot ? 0600 : 0) != 0 || chmod(folder.c_str(), 0777) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (asRoot && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(125);
        if (open(file.c_str(), O_RDONLY) >= 0)
            _exit(126);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
