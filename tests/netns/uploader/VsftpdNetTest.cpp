// The FTP worker against vsftpd, a second real server with its own replies
// and its own rules for anonymous uploads.
#include "tests/netns/uploader/UploadFixture.h"

#include <pwd.h>
#include <unistd.h>

namespace {

const auto* const toolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

class VsftpdNetTest : public UploadFixture, public testing::Test {
protected:
    VsftpdNetTest() : UploadFixture(SimFtpServer::Kind::Vsftpd) {}

    // A file on the server as if an earlier upload had left it there.
    void Leave(const std::string& remote, const std::string& bytes)
    {
        WriteFile(server->LocalPath(remote), bytes);
        const passwd* account = getpwnam("ftp");
        ASSERT_NE(nullptr, account);
        ASSERT_EQ(0, chown(server->LocalPath(remote).c_str(), account->pw_uid, account->pw_gid));
    }
};

TEST_F(VsftpdNetTest, UploadsResumesAndMakesFoldersOnOneLogin)
{
    const FerryTask plain = Job("public/plain.bin", 250000, 1);
    const FerryTask partial = Job("public/partial.bin", 250000, 2);
    const FerryTask deep = Job("public/a/b/deep.bin", 250000, 3);
    const FerryTask empty = Job("public/empty.bin", 0, 4);
    const uint64_t ids[] = {Add(plain), AddStored(partial), Add(deep), Add(empty)};
    Leave(UploadPath(ids[1]), Local(partial).substr(0, 70000));
    const std::string up[] = {JobOf(ids[0]).upload.utf8_string(), JobOf(ids[1]).upload.utf8_string(),
                              JobOf(ids[2]).upload.utf8_string(), JobOf(ids[3]).upload.utf8_string()};
    Commands();
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Completed, Status(id)) << "job " << id;
    EXPECT_TRUE(Local(plain) == Remote("public/plain.bin"));
    EXPECT_TRUE(Local(partial) == Remote("public/partial.bin"));
    EXPECT_TRUE(Local(deep) == Remote("public/a/b/deep.bin"));
    bool exists = false;
    EXPECT_EQ("", Remote("public/empty.bin", &exists));
    EXPECT_TRUE(exists);
    const std::vector<std::string> heard = Commands();
    // The anonymous login is shut into its own tree, whose top PWD names "/".
    EXPECT_TRUE(InOrder(heard, {"USER anonymous", "OPTS UTF8 ON", "PWD", "CWD public", "TYPE I", "PASV",
                                "STOR " + up[0], "NLST", "RNFR " + up[0], "RNTO plain.bin", "SIZE " + up[1],
                                "REST 70000", "STOR " + up[1], "SIZE " + up[1], "RNTO partial.bin", "CWD /",
                                "CWD public/a/b", "CWD public/a", "CWD public", "MKD a", "CWD a", "MKD b", "CWD b",
                                "STOR " + up[2], "RNTO deep.bin", "CWD /", "CWD public", "STOR " + up[3],
                                "RNTO empty.bin"}))
        << Joined(heard);
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "USER anonymous")) << Joined(heard);
    EXPECT_EQ(2, std::count(heard.begin(), heard.end(), "CWD /")) << "the second job stays in its folder";
}

// vsftpd, too, lets the worker rename its upload, and a file of the same
// name that an earlier upload or another camera left is never touched.
TEST_F(VsftpdNetTest, SameNameFilesAreStoredBesideEachOtherNeverIntoEachOther)
{
    const std::string smaller(100000, 's');
    const std::string larger(400000, 'l');
    Leave("public/IMG_0001.JPG", smaller);
    Leave("public/IMG_0002.JPG", larger);
    const FerryTask a = Job("public/IMG_0001.JPG", 250000, 1);
    const FerryTask b = Job("public/IMG_0002.JPG", 250000, 2);
    const FerryTask c = Job("public/IMG_0002.JPG", 100000, 3);
    const uint64_t ids[] = {Add(a), Add(b), Add(c)};
    const std::vector<std::string> heard = UploadAll();
    for (uint64_t id : ids)
        EXPECT_EQ(FerryTask::Completed, Status(id)) << Joined(heard);
    EXPECT_TRUE(Remote("public/IMG_0001.JPG") == smaller);
    EXPECT_TRUE(Remote("public/IMG_0002.JPG") == larger);
    EXPECT_TRUE(Remote("public/IMG_0001 (2).JPG") == Local(a));
    EXPECT_TRUE(Remote("public/IMG_0002 (2).JPG") == Local(b));
    EXPECT_TRUE(Remote("public/IMG_0002 (3).JPG") == Local(c));
    EXPECT_FALSE(Contains(heard, "REST")) << Joined(heard);
    EXPECT_EQ(Listing("public").size(), 5u) << "no upload left under a hidden name";
}

TEST_F(VsftpdNetTest, RefusedStoreLeavesTheJobInError)
{
    // vsftpd refuses anonymous uploads outside the writable share.
    const FerryTask outside = Job("plain.bin", 1000);
    const uint64_t id = Add(outside);
    StartWorker();
    ASSERT_TRUE(WaitUntilSettled());
    StopWorker();
    EXPECT_EQ(FerryTask::Error, Status(id));
    bool exists = true;
    Remote("plain.bin", &exists);
    EXPECT_FALSE(exists);
}

} // namespace
