#include "uploader/window/BucketSpeed.h"

#include <algorithm>

void BucketSpeed::Shift(uint64_t newest)
{
    std::move_backward(samples.begin(), samples.end() - 1, samples.end());
    samples[0] = newest;
}

void BucketSpeed::IdleTick()
{
    Shift(0);
}

void BucketSpeed::BusyTick(uint64_t bytes)
{
    Shift(bytes);
    const uint64_t largest = std::max<uint64_t>(1, *std::max_element(samples.begin(), samples.end()));
    // sample x 60 / (largest x 1.5), in whole numbers so that a huge second
    // cannot overflow into a negative height.
    for (int n = 0; n < Seconds; ++n)
        graph[n] = static_cast<int>(static_cast<unsigned __int128>(samples[n]) * GraphHeight / largest);
}

wxString BucketSpeed::SpeedText() const
{
    const uint64_t kb = samples[0] / 1024;
    if (kb > 1024)
        return wxString::Format("%llu MB/s", static_cast<unsigned long long>(kb / 1024));
    return wxString::Format("%llu KB/s", static_cast<unsigned long long>(kb));
}
