// A named pipe, a device or a folder where a file is expected never blocks
// the uploader: the upload's source refuses it without waiting on it, the
// tag reader never opens it, and its job fails before any FTP command.
#include "platform/OpenRegularFile.h"
#include "uploader/FerryFTPThread.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/MediaInfoTagReader.h"
#include "uploader/MyFTP.h"
#include "uploader/UploadSource.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/JobFixture.h"
#include "tests/uploader/PipeOpenWatch.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <fstream>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Makes named pipes and Unix sockets inside a temporary folder and closes the socket's descriptor
// on teardown.
class NonRegularFileTest : public ::testing::Test {
protected:
    std::string Pipe(const std::string& name)
    {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    std::string Socket(const std::string& name)
    {
        const std::string path = dir.Path() + "/" + name;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sun_path − 1 bytes are copied into the zero-initialised address, so the path
        // always ends in a zero byte.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return path;
    }

    ~NonRegularFileTest() override
    {
        if (socketFd >= 0)
            close(socketFd);
    }

    wxLogNull quiet;
    TempDir dir{"ferry-special"};
    int socketFd = -1;
};

TEST_F(NonRegularFileTest, OnlyRegularFilesOpenAndNoPipeIsOpened)
{
    const std::string regular = dir.Path() + "/a.bin";
    std::ofstream(regular) << "12345";
    const std::string pipe = Pipe("pipe.bin");
    // Each case gives a path, whether UploadSource should open it, and the expected Problem text;
    // the missing file gives the system's error text.
    const struct {
        std::string path;
        bool opens;
        const char* problem;
    } cases[] = {
        {regular, true, ""},
        {pipe, false, "not a regular file"},
        {Socket("socket.bin"), false, "not a regular file"},
        {"/dev/null", false, "not a regular file"},
        {dir.Path(), false, "not a regular file"},
        {dir.Path() + "/missing.bin", false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        // Only the pipe is watched. The watch starts before the source is made, so an open for
        // reading would be seen, and it is checked after the constructor returns.
        std::optional<PipeOpenWatch> watch;
        if (c.path == pipe)
            watch.emplace(pipe);
        UploadSource source(c.path);
        if (watch) {
            EXPECT_FALSE(watch->OpenedForReading()) << c.path;
        }
        EXPECT_EQ(source.IsOpen(), c.opens) << c.path;
        EXPECT_EQ(source.Problem(), c.problem) << c.path;
        if (c.opens) {
            // The regular file holds 5 bytes, so a read into an 8-byte buffer returns 5.
            EXPECT_EQ(source.Size(), 5u);
            char bytes[8];
            EXPECT_EQ(source.Read(bytes, sizeof bytes), 5);
        }
    }
}

TEST_F(NonRegularFileTest, TheOpenedFileOpensAgainUnderItsDescriptorName)
{
    const std::string path = dir.Path() + "/song.mp3";
    std::ofstream(path) << "first";
    struct stat about;
    std::string problem;
    const int fd = OpenRegularFile(path, about, problem);
    ASSERT_GE(fd, 0);
    // A pipe put in the file's place meanwhile changes nothing for the holder.
    ASSERT_EQ(unlink(path.c_str()), 0);
    Pipe("song.mp3");
    std::ifstream again(DescriptorPath(fd));
    std::string text;
    again >> text;
    EXPECT_EQ(text, "first");
    close(fd);
}

TEST_F(NonRegularFileTest, TheTagReaderNeverOpensAPipe)
{
    const std::string pipe = Pipe("song.mp3");
    MediaInfoTagReader reader;
    // The watch starts after the reader is made and before Read, so only Read's opens are seen.
    PipeOpenWatch watch(pipe);
    const MediaTags tags = reader.Read(wxString::FromUTF8(pipe));
    EXPECT_FALSE(watch.OpenedForReading());
    EXPECT_EQ(tags.performer, "");
    EXPECT_EQ(tags.album, "");
}

TEST_F(NonRegularFileTest, APipesJobFailsBeforeAnyFtpCommand)
{
    FerryJobQueue queue;
    FerryTask job = MakeJob("pipe.mp3");
    const std::string pipe = Pipe("pipe.mp3");
    job.file.Assign(wxString::FromUTF8(pipe));
    queue.AddJob(job);
    // The client stays null unless the worker creates one.
    std::unique_ptr<MyFTP> ftp;
    FerryFTPThread worker(queue, ftp);
    const std::optional<FerryJobQueue::TakenJob> taken = queue.TakeNextJob();
    ASSERT_TRUE(taken);
    PipeOpenWatch watch(pipe);
    // UploadJob returns -1, and the queue marks the job Error without the pipe ever being opened
    // for reading.
    EXPECT_EQ(worker.UploadJob(*taken), -1);
    EXPECT_FALSE(watch.OpenedForReading());
    EXPECT_EQ(queue.GetJob(0)->status, FerryTask::Error);
    EXPECT_EQ(ftp, nullptr) << "no client was made, so no command went out";
}

} // namespace
