/*
 * Checks BucketSpeed, which keeps one byte count per second, through its text, its graph heights
 * and its samples. The text uses whole kilobytes and switches to megabytes above 1024 KB. Heights
 * scale to the largest kept sample, so seconds without bytes draw a flat line. Idle ticks shift
 * the samples while keeping the height of the drawn graph.
 */
#include "uploader/window/BucketSpeed.h"

#include <gtest/gtest.h>

namespace {

TEST(BucketSpeedTest, SpeedTextSwitchesToMegabytesAbove1024Kilobytes)
{
    // Kilobytes are bytes / 1024 rounded down: 1049599 / 1024 is 1024.999, shown as "1024 KB/s".
    // 1049600 is 1025 × 1024, so it switches to megabytes and shows 1; 5 GiB shows 5120 MB/s.
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB/s"},
        {1023, "0 KB/s"},
        {1048575, "1023 KB/s"},
        {1049599, "1024 KB/s"},
        {1049600, "1 MB/s"},
        {5ull * 1024 * 1024 * 1024, "5120 MB/s"},
    };
    for (const auto& c : cases) {
        BucketSpeed speed;
        speed.BusyTick(c.bytes);
        EXPECT_EQ(speed.SpeedText(), c.text) << c.bytes;
    }
}

TEST(BucketSpeedTest, GraphScalesTheLargestSecondToFullHeight)
{
    BucketSpeed speed;
    // The newest tick is age 0, so 200 MB is age 2 and fills the graph, while 100 MB, half of it,
    // draws 20.
    speed.BusyTick(200000000);
    speed.BusyTick(100000000);
    speed.BusyTick(0);
    EXPECT_EQ(speed.Height(0), 0);
    EXPECT_EQ(speed.Height(1), 20);
    EXPECT_EQ(speed.Height(2), BucketSpeed::GraphHeight);
}

TEST(BucketSpeedTest, QuietBusySecondsDrawAFlatLine)
{
    BucketSpeed speed;
    for (int i = 0; i < 3; ++i)
        speed.BusyTick(0);
    for (int age = 0; age < BucketSpeed::Seconds; ++age)
        EXPECT_EQ(speed.Height(age), 0);
}

TEST(BucketSpeedTest, IdleSecondsPushTheBusyMinuteOutWithoutRedrawing)
{
    BucketSpeed speed;
    // Sixty busy seconds of 1000 to 60000 bytes, the newest at age 0.
    for (uint64_t second = 1; second <= 60; ++second)
        speed.BusyTick(second * 1000);
    const int heightBefore = speed.Height(0);
    for (int i = 0; i < 10; ++i)
        speed.IdleTick();
    for (int age = 0; age < 10; ++age)
        EXPECT_EQ(speed.Sample(age), 0u);
    // The newest busy second (60000) is now ten seconds old, and the
    // oldest ten busy seconds have dropped out.
    for (int age = 10; age < 60; ++age)
        EXPECT_EQ(speed.Sample(age), static_cast<uint64_t>(70 - age) * 1000) << age;
    EXPECT_EQ(speed.Height(0), heightBefore);
}

} // namespace
