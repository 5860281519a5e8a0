// Writes of the queue that reach neither the task file nor the kept file: the
// saver tells once and tries again by itself until one succeeds.
#include "uploader/FerryKeptFile.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/FerryTaskSaver.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The task file's folder is missing until the test makes it, which stands
// for a disk without room: every write fails with the system's reason.
class FerryTaskSaverTest : public JobQueueFixture, public ::testing::Test {
protected:
    struct Told {
        wxString folder;
        int error = 0;
    };

    void Listen(FerryTaskSaver& saver)
    {
        saver.SetFailureListener([this](const wxString& where, int error) {
            std::lock_guard<std::mutex> held(lock);
            told.push_back({where, error});
        });
    }

    std::vector<Told> TakeTold()
    {
        std::lock_guard<std::mutex> held(lock);
        return told;
    }

    // The retry interval is short, so nothing here waits long.
    static bool Soon(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + milliseconds(2000);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(milliseconds(2));
        }
        return true;
    }

    std::vector<FerryTask> Saved() const { return FerryTaskFile::Load(wxString::FromUTF8(taskFile)); }

    wxLogNull quiet;
    TempDir dir{"ferry-saver"};
    const std::string folder = dir.Path() + "/Lodestar";
    const std::string taskFile = folder + "/FerryTask.conf";
    const std::string keptFile = folder + "/FerryTask.kept.conf";
    std::mutex lock;
    std::vector<Told> told;
};

// Nothing changes while the disk is full, yet the queue reaches the disk
// once there is room; the user hears of it once for each time the disk
// fills.
TEST_F(FerryTaskSaverTest, FailedWriteIsToldOnceAndTriedAgainUntilItSucceeds)
{
    FerryTaskSaver saver(queue, wxString::FromUTF8(taskFile), milliseconds(0), milliseconds(10));
    Listen(saver);
    saver.Start();
    AddJobs("ab");
    ASSERT_TRUE(Soon([&] { return saver.WriteCount() >= 5; })) << "no write was tried again";
    EXPECT_TRUE(saver.LastWriteFailed());
    std::vector<Told> heard = TakeTold();
    ASSERT_EQ(heard.size(), 1u) << "told at each try";
    EXPECT_EQ(heard[0].folder, wxString::FromUTF8(folder));
    EXPECT_EQ(heard[0].error, ENOENT);

    fs::create_directory(folder);
    ASSERT_TRUE(Soon([&] { return !saver.LastWriteFailed(); })) << "room came, but no write followed";
    EXPECT_EQ(Saved().size(), 2u);
    const uint64_t writes = saver.WriteCount();
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(saver.WriteCount(), writes) << "a write that succeeded was tried again";

    fs::remove_all(folder);
    Complete();
    ASSERT_TRUE(Soon([&] { return TakeTold().size() == 2; })) << "the disk filled again unheard";
    fs::create_directory(folder);
    ASSERT_TRUE(Soon([&] { return Saved().size() == 1; }));
    saver.Stop();
    EXPECT_EQ(TakeTold().size(), 2u);
}

// The kept file beside the task file holds the queue while the task file
// cannot be written: that is on disk, nothing to tell. Only when the kept
// file cannot be written either is the write a failure.
TEST_F(FerryTaskSaverTest, WriteThatOnlyTheKeptFileTookSucceeds)
{
    fs::create_directories(taskFile);
    FerryTaskSaver saver(queue, wxString::FromUTF8(taskFile), milliseconds(0), milliseconds(10));
    saver.KeepBeside(std::make_unique<FerryKeptFile>(wxString::FromUTF8(keptFile), FerryKeptFile::TaskFileItems{}));
    Listen(saver);
    saver.Start();
    AddJobs("ab");
    saver.WaitUntilSaved();
    EXPECT_FALSE(saver.LastWriteFailed());
    EXPECT_EQ(FerryTaskFile::Load(wxString::FromUTF8(keptFile)).size(), 2u);
    EXPECT_TRUE(TakeTold().empty());

    fs::remove(keptFile);
    fs::create_directory(keptFile);
    Complete();
    ASSERT_TRUE(Soon([&] { return TakeTold().size() == 1; })) << "neither file took it, unheard";
    EXPECT_TRUE(saver.LastWriteFailed());
    fs::remove(keptFile);
    ASSERT_TRUE(Soon([&] { return !saver.LastWriteFailed(); }));
    EXPECT_EQ(FerryTaskFile::Load(wxString::FromUTF8(keptFile)).size(), 1u);
}

// A finished upload's name that neither file took is written with the
// whole queue, which holds it, as soon as a file takes it.
TEST_F(FerryTaskSaverTest, NameThatNoFileTookIsWrittenWithTheQueue)
{
    FerryTaskSaver saver(queue, wxString::FromUTF8(taskFile), milliseconds(0), std::chrono::hours(1));
    saver.Start();
    AddJobs("a");
    const auto taken = queue.TakeNextJob();
    ASSERT_TRUE(queue.WaitUntilStored(taken->ticket, nullptr)) << "the upload goes on while the disk is full";
    ASSERT_TRUE(Soon([&] { return saver.LastWriteFailed(); }));
    fs::create_directory(folder);
    ASSERT_TRUE(queue.RecordStoredAs(taken->ticket, "a (2)"));
    ASSERT_TRUE(Soon([&] { return !Saved().empty(); }));
    EXPECT_EQ(Saved()[0].storedAs, "a (2)");
}

} // namespace
