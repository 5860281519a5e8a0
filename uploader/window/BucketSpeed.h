#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>

// The drop window's last minute of upload speed: bytes per second, newest
// first, and the heights of the graph drawn from them.
class BucketSpeed {
public:
    static constexpr int Seconds = 60;
    // The largest sample of the last minute is drawn this high.
    static constexpr int GraphHeight = 40;

    // A second without uploads: the samples move on, the graph stays.
    void IdleTick();
    // A second in which these bytes went out; the graph is drawn anew.
    void BusyTick(uint64_t bytes);

    uint64_t Sample(int age) const { return samples[age]; }
    int Height(int age) const { return graph[age]; }

    // The newest second's speed, "N KB/s", or "N MB/s" above 1024 KB/s.
    wxString SpeedText() const;

private:
    void Shift(uint64_t newest);

    std::array<uint64_t, Seconds> samples{};
    std::array<int, Seconds> graph{};
};
