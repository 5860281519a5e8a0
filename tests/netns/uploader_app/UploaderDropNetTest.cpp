// Drops on the program's drop window travel to the device's FTP server: loose
// files by their kind, a folder tree under the chosen share, byte for byte;
// also while the device's reachability test waits on its silent web port.
#include "discovery/NAS.h"
#include "tests/netns/shell/WatchedConnects.h"
#include "tests/netns/uploader_app/UploaderNet.h"
#include "tests/shell/GuiTest.h"
#include "tests/support/TempDir.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/window/DnDFile.h"
#include "uploader/window/FerryBucket.h"
#include "uploader/window/FerryUploader.h"
#include "uploader/window/ShareQueryDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>

#include <sys/stat.h>

// Defined here for this test program; Prepare fills it when the application's environment is
// built, and ServerStop resets it before the simulated device goes away.
std::unique_ptr<SimFtpServer> UploaderNet::server;

namespace {

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new AppUnderTest(UploaderNet::Prepare));
::testing::Environment* const serverStop = ::testing::AddGlobalTestEnvironment(new UploaderNet::ServerStop);

// All tests share one application and one FTP server, so queue rows and remote files from earlier
// tests remain. Later tests therefore count from the queue's size before their own drop.
class UploaderDropNetTest : public ::testing::Test {
protected:
    // Drops are sorted into the device's shares, so each test waits until the stored share list
    // has arrived with the device's answer.
    void SetUp() override
    {
        // The remembered device's answer brings the stored share list.
        ASSERT_TRUE(AppUnderTest::PumpUntil([this] {
            const NAS* device = app.controller.currentDevice;
            return device && !device->GetShareList().empty();
        }));
    }

    // Simulates a drop at point (10, 10) of the bucket's drop target. The paths are turned from
    // UTF-8 into wx strings, and OnDropFiles' result tells whether the drop was taken.
    bool Drop(const std::vector<std::string>& paths)
    {
        wxArrayString names;
        for (const std::string& path : paths)
            names.Add(wxString::FromUTF8(path));
        return app.uploader->Bucket()->DropTarget()->OnDropFiles(10, 10, names);
    }

    // The ASSERT only leaves this helper, not the test. The contents are compared with == so that
    // a mismatch prints the path and not the bytes.
    void ExpectArrived(const std::string& remote, const std::string& bytes)
    {
        const std::string local = UploaderNet::server->LocalPath(remote);
        ASSERT_TRUE(std::filesystem::exists(local)) << remote;
        EXPECT_TRUE(UploaderNet::ReadFile(local) == bytes) << remote << " differs";
    }

    LodestarApp& app = AppUnderTest::App();
    TempDir files{"lodestar-drop"};
};

TEST_F(UploaderDropNetTest, LooseFilesGoByKindAndAFolderTreeUnderTheChosenShare)
{
    const std::string dir = files.Path();
    const std::string day = UploaderNet::Today();
    // Expected destinations by kind: photos and videos go under today's date folder, while music
    // and 3gp go straight into music. A torrent goes to admin/download/torrent, and anything else,
    // including a file without an extension or an empty one, goes to public under the date.
    struct Loose {
        const char* name;
        size_t size;
        std::string remote;
    } loose[] = {
        {"Photo.JPG", 100000, "photo/" + day + "/Photo.JPG"},
        {"clip.mkv", 40960, "video/" + day + "/clip.mkv"},
        {"song.mp3", 70000, "music/song.mp3"},
        {"voice.3gp", 1234, "music/voice.3gp"},
        {"x.torrent", 300, "admin/download/torrent/x.torrent"},
        {"report.pdf", 81921, "public/" + day + "/report.pdf"},
        {"README", 10, "public/" + day + "/README"},
        {"empty.txt", 0, "public/" + day + "/empty.txt"},
    };
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    // Each file gets its own seed, so no two files share contents. The counter carries on into the
    // tree files below.
    unsigned seed = 1;
    for (const Loose& file : loose) {
        paths.push_back(dir + "/" + file.name);
        contents.push_back(UploaderNet::MakeFile(paths.back(), file.size, seed++));
    }
    ASSERT_TRUE(Drop(paths));
    FerryJobQueue& queue = app.uploader->Queue();
    // This is the first test to fill the queue, so the expected row count is just the number of
    // files dropped here. The wait is allowed up to 60 seconds.
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return UploaderNet::AllCompleted(queue, paths.size()); }, 60000));
    for (size_t i = 0; i < paths.size(); ++i)
        ExpectArrived(loose[i].remote, contents[i]);

    const std::string trip = dir + "/tree/Trip";
    const struct {
        std::string local;
        size_t size;
        std::string remote;
    } tree[] = {
        {trip + "/day1/a.jpg", 50000, "public/" + day + "/Trip/day1/a.jpg"},
        {trip + "/day2/deep/b.bin", 200000, "public/" + day + "/Trip/day2/deep/b.bin"},
        {trip + "/.hidden", 5, "public/" + day + "/Trip/.hidden"},
        {dir + "/tree/notes.txt", 77, "public/" + day + "/notes.txt"},
    };
    std::vector<std::string> treeContents;
    for (const auto& file : tree)
        treeContents.push_back(UploaderNet::MakeFile(file.local, file.size, seed++));
    // An empty folder inside the tree; the final check shows that it gets no folder on the server.
    std::filesystem::create_directories(trip + "/empty");

    // A folder drop opens the share dialog. The answer checks that public is preselected and then
    // presses OK.
    ModalAnswerer answerer;
    answerer.Then([](wxDialog& dialog) {
        EXPECT_EQ(static_cast<ShareQueryDlg&>(dialog).ShareCombo()->GetValue(), "public");
        wxCommandEvent ok(wxEVT_BUTTON, ShareQueryDlg::ID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    // One drop of a folder and a loose file must raise exactly one share dialog.
    ASSERT_TRUE(Drop({trip, dir + "/tree/notes.txt"}));
    EXPECT_EQ(answerer.Titles().size(), 1u);
    // 8 loose rows plus 4 tree files gives 12 rows. The hidden file counts as a job, and the empty
    // folder adds none.
    const size_t all = paths.size() + std::size(tree);
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return UploaderNet::AllCompleted(queue, all); }, 60000));
    for (size_t i = 0; i < std::size(tree); ++i)
        ExpectArrived(tree[i].remote, treeContents[i]);
    EXPECT_FALSE(std::filesystem::exists(UploaderNet::server->LocalPath("public/" + day + "/Trip/empty")));
}

// The remembered device answers while its web port silently drops connects;
// until its reachability test has ended, the device keeps the shares it had,
// so a drop meanwhile is sorted into them and a folder drop is offered them.
TEST_F(UploaderDropNetTest, DropsDuringTheDevicesReachabilityTestGoToItsShares)
{
    SimDevice& device = AppUnderTest::Sim().Device(0, 0);
    WatchedConnects connects(app.controller);
    const std::string address = device.Describe().ip;
    // The web port now swallows connects, so after SendGetConfig the device answers but its
    // reachability test hangs. The drops below happen while that connect is still under way.
    ASSERT_TRUE(device.SetText("http", "drop"));
    app.controller.SendGetConfig();
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return connects.UnderWay(address); }));

    const std::string dir = files.Path() + "/during-test";
    const std::string day = UploaderNet::Today();
    const struct {
        std::string local;
        std::string remote;
    } sent[] = {
        {dir + "/tune.mp3", "music/tune.mp3"},
        {dir + "/Shot.jpg", "photo/" + day + "/Shot.jpg"},
        {dir + "/Album/cover.png", "music/" + day + "/Album/cover.png"},
    };
    std::vector<std::string> contents;
    unsigned seed = 200;
    for (const auto& file : sent)
        contents.push_back(UploaderNet::MakeFile(file.local, 3000, seed++));
    FerryJobQueue& queue = app.uploader->Queue();
    const size_t before = queue.Count();

    ASSERT_TRUE(Drop({sent[0].local, sent[1].local}));
    ModalAnswerer answerer;
    answerer.Then([](wxDialog& dialog) {
        wxComboBox* shares = static_cast<ShareQueryDlg&>(dialog).ShareCombo();
        // All four stored shares are still offered during the test; music is chosen, so the folder
        // lands in music/<day>/Album.
        ASSERT_EQ(shares->GetCount(), 4u);
        ASSERT_TRUE(shares->SetStringSelection("music"));
        wxCommandEvent ok(wxEVT_BUTTON, ShareQueryDlg::ID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    const bool folderTaken = Drop({dir + "/Album"});
    EXPECT_TRUE(folderTaken);
    EXPECT_TRUE(connects.UnderWay(address)) << "the drops came after the reachability test";

    // If the folder drop was refused, only the two loose files are waited for; the failure has
    // already been recorded above.
    const size_t taken = folderTaken ? std::size(sent) : 2;
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] { return UploaderNet::AllCompleted(queue, before + taken); }, 60000));
    for (size_t i = 0; i < taken; ++i)
        ExpectArrived(sent[i].remote, contents[i]);
    // Restores the web port so that the device serves it again for the tests that follow.
    ASSERT_TRUE(device.SetText("http", "serve"));
}

// A named pipe dropped as a file would block whoever opens it until some
// program writes to it: its job fails without a word to the server, and
// the files after it are uploaded.
TEST_F(UploaderDropNetTest, APipeDroppedAsAFileFailsItsJobAndBlocksNothing)
{
    const std::string pipe = files.Path() + "/live.mp3";
    // Nothing ever writes to this pipe, so a reader opening it would block.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string after = files.Path() + "/after.txt";
    const std::string bytes = UploaderNet::MakeFile(after, 5000, 77);
    FerryJobQueue& queue = app.uploader->Queue();
    const size_t before = queue.Count();
    ASSERT_TRUE(Drop({pipe, after}));
    ASSERT_TRUE(AppUnderTest::PumpUntil(
        [&] {
            // Rows follow the order of the drop: the pipe's row must end in Error and the next one
            // in Completed.
            return queue.Count() == before + 2 && queue.GetRow(before)->status == FerryTask::Error &&
                   queue.GetRow(before + 1)->status == FerryTask::Completed;
        },
        60000));
    ExpectArrived("public/" + UploaderNet::Today() + "/after.txt", bytes);
    // No command the server received names the pipe, so its job failed before any transfer began.
    for (const std::string& command : UploaderNet::server->CommandLog())
        EXPECT_EQ(command.find("live"), std::string::npos) << command;
    // Removes the failed row. The last test expects its own job to be the only one kept in the
    // task file.
    queue.Remove({static_cast<int>(before)});
}

// Runs last: it ends the uploader as the program's exit does.
TEST_F(UploaderDropNetTest, ExitStopsAnUploadInProgressAndKeepsItQueued)
{
    // At 200000 bytes per second, a 4000000-byte file needs about 20 seconds. That leaves it
    // mid-transfer when Shutdown is called.
    ASSERT_TRUE(UploaderNet::server->SetFaults(R"({"bytes_per_second": 200000})"));
    const std::string path = files.Path() + "/big.bin";
    UploaderNet::MakeFile(path, 4000000, 99);
    ASSERT_TRUE(Drop({path}));
    FerryJobQueue& queue = app.uploader->Queue();
    ASSERT_TRUE(AppUnderTest::PumpUntil([&] {
        for (size_t row = 0; row < queue.Count(); ++row)
            if (queue.GetRow(row)->status == FerryTask::Uploading)
                return true;
        return false;
    }));
    // Lets some bytes flow once the row shows Uploading, so that Shutdown interrupts a transfer
    // that has really started.
    AppUnderTest::Pump(300);

    const auto start = std::chrono::steady_clock::now();
    app.uploader->Shutdown();
    // Shutdown must stop the running transfer within 5 seconds rather than wait for it to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The big file's row is the last in the queue. It must be paused, not failed or dropped.
    const std::optional<FerryTask> big = queue.GetJob(queue.Count() - 1);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, FerryTask::Paused);
    // The task file written at shutdown keeps exactly this job, identified by its local path.
    const std::vector<FerryTask> kept = FerryTaskFile::Load(app.uploader->TaskFilePath());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file.GetFullPath(), wxString::FromUTF8(path));
}

} // namespace
