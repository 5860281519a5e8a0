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
    Leave("public/partial.bin", Local(partial).substr(0, 70000));
    const uint64_t ids[] = {Add(plain), Add(partial), Add(deep), Add(empty)};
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
    EXPECT_TRUE(InOrder(heard, {"USER anonymous", "OPTS UTF8 ON", "CWD public", "TYPE I", "SIZE plain.bin", "PASV",
                                "STOR plain.bin", "CWD /", "SIZE partial.bin", "REST 70000", "STOR partial.bin",
                                "CWD /", "CWD public/a/b", "CWD public/a", "CWD public", "MKD a", "CWD a", "MKD b",
                                "CWD b", "STOR deep.bin", "CWD /", "STOR empty.bin"}))
        << Joined(heard);
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "USER anonymous")) << Joined(heard);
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
