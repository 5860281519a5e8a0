#include "uploader/FerryFTPThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/MyFTP.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Under ThreadSanitizer a worker that has ended before Stop and is never
// joined is reported.
TEST(FerryFTPThreadStopTest, StopReapsAWorkerThatHasEndedAlready)
{
    FerryJobQueue queue;
    std::unique_ptr<MyFTP> ftp;
    for (int round = 0; round < 20; ++round) {
        FerryFTPThread* worker = FerryFTPThread::Start(queue, ftp);
        ASSERT_NE(worker, nullptr);
        FerryFTPThread::Stop(worker);
        EXPECT_EQ(worker, nullptr);
    }
}

} // namespace
