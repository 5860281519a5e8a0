#pragma once

#include "platform/GioStop.h"

#include <chrono>
#include <string>
#include <vector>

// The desktop's GVfs through its command-line client, gio: mounting and
// unmounting a location (such as smb://host/share/) and asking about it.
// Credentials travel only on gio's standard input, as answers to its own
// questions, never in an address or an argument. Runs in the C locale, so
// that the questions and the error texts read the same everywhere.
class GioMount {
public:
    struct Outcome {
        bool started = false;  // gio could be run at all
        bool finished = false; // it ended within the time limit
        int status = -1;       // its exit status
        bool credentialsRefused = false; // it asked for the password again
        bool stopped = false;  // a stop ended it (or kept it from starting)
        std::string output;    // what it wrote, questions and errors
    };

    static constexpr std::chrono::milliseconds Limit = std::chrono::seconds(30);

    // `gio mount`: as a guest (anonymously) when the user name is empty.
    // A triggered stop kills gio at once.
    static Outcome Mount(const std::string& location, const std::string& user, const std::string& password,
                         std::chrono::milliseconds limit = Limit, const GioStop* stop = nullptr);
    static Outcome Unmount(const std::string& location, std::chrono::milliseconds limit = Limit);
    // Whether the location is mounted now (gio info answers for it).
    static bool IsMounted(const std::string& location);
    // The mount's path in the local file system, empty when it has none.
    static std::string LocalPath(const std::string& location);

private:
    static Outcome Run(const std::vector<std::string>& args, const std::string& user, const std::string& password,
                       std::chrono::milliseconds limit, const GioStop* stop = nullptr);
};
