#pragma once

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

// Tells whether code under test opened a named pipe for reading, without
// letting such code hang: while the code runs, the watcher keeps trying to
// open the pipe's writing end, which succeeds only when a reader is there,
// and closing it again gives a blocked reader the end of the data.
class PipeOpenWatch {
public:
    explicit PipeOpenWatch(std::string pipe) : path(std::move(pipe)), watcher([this] { Watch(); }) {}
    ~PipeOpenWatch()
    {
        if (watcher.joinable())
            OpenedForReading();
    }

    // Call once the code under test has returned.
    bool OpenedForReading()
    {
        done = true;
        watcher.join();
        return opened;
    }

private:
    void Watch()
    {
        while (!done) {
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                close(fd);
                return;
            }
            std::this_thread::yield();
        }
    }

    const std::string path;
    std::atomic<bool> done{false};
    std::atomic<bool> opened{false};
    std::thread watcher;
};
