#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Times a window's event loop from outside it: sends the window manager's
// ping (_NET_WM_PING) to the top-level window of a title, one at a time, and
// measures how long the echo takes. The toolkit echoes a ping only while its
// loop runs, so the longest echo is the longest time the window was frozen.
class WindowPingProbe {
public:
    explicit WindowPingProbe(std::string title);
    ~WindowPingProbe();

    // False when there is no display or no window of that title.
    bool Start();
    void Stop();

    // The longest echo since the last reset, a ping still waiting included.
    std::chrono::microseconds Worst() const;
    void ResetWorst();
    long Echoes() const { return echoes; }

private:
    void Run();

    std::string title;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<long long> worstMicroseconds{0};
    std::atomic<long long> waitingSince{0};
    std::atomic<long> echoes{0};
    void* display = nullptr;
    unsigned long window = 0;
};
