/*
 * Finds the data folder from HOME, or from the account entry.
 */
#include "platform/UserDataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string UserDataDir()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
    {
        const passwd* account = getpwuid(getuid());
        // With no account entry either, the result is "/Lodestar".
        home = account ? account->pw_dir : "";
    }
    return std::string(home) + "/Lodestar";
}
