// The program itself, started as a user starts it, in the test network:
// one program per data folder however it is started, whoever owns the lock
// file and whether the folder itself can be locked, a lock left by a
// program that is gone never keeps it from starting, a settings file it
// cannot read (or that is no regular file, or too large to be one) is
// never replaced, a kept queue comes back once, and a signal ends it with
// its exit steps done while a box or a pop-up menu is open.
#include "platform/UserPaths.h"
#include "tests/netns/SimDevices.h"
#include "tests/netns/SimFtpServer.h"
#include "tests/netns/shell/ProgramRun.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program's windows come and go while they are listed (it starts and
// ends); asking about one that just went is no failure.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// The shown top-level window with this title (no window manager runs).
Window FindWindow(Display* display, const std::string& title)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        char* name = nullptr;
        XWindowAttributes about{};
        if (XFetchName(display, children[i], &name) && name && title == name
            && XGetWindowAttributes(display, children[i], &about) && about.map_state == IsViewable)
            found = children[i];
        XFree(name);
    }
    XFree(children);
    return found;
}

// Right-clicks the middle of the window; true once a pointer grab (an open
// menu's) keeps anyone else from grabbing the pointer.
bool RightClickOpensAMenu(Display* display, Window window)
{
    XWindowAttributes about{};
    int x = 0;
    int y = 0;
    Window child = None;
    const Window root = DefaultRootWindow(display);
    if (!XGetWindowAttributes(display, window, &about)
        || !XTranslateCoordinates(display, window, root, about.width / 2, about.height / 2, &x, &y, &child))
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button3, True, CurrentTime);
    XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    XSync(display, False);
    for (int tries = 0; tries < 20; ++tries) {
        const int grab = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                      CurrentTime);
        if (grab == AlreadyGrabbed)
            return true;
        if (grab == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        usleep(100000);
    }
    return false;
}

class ProgramSafeguardsTest : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (!IsSkipped() && geteuid() != 0)
            GTEST_SKIP() << "needs root to start the program as another user and leave root's files";
    }

    bool DeviceChosen()
    {
        return WaitFor([&] { return Configuration().find("[Selected]") != std::string::npos; }, 20);
    }

    // A second start on the running program's data folder brings that
    // program to the front and ends; the first runs on.
    void ExpectSecondStartHandsOver(const User& user)
    {
        const pid_t second = Start(user);
        ASSERT_GT(second, 0);
        const int status = WaitForExit(second, 15);
        if (status == -1) {
            kill(second, SIGKILL);
            waitpid(second, nullptr, 0);
        }
        EXPECT_NE(status, -1) << "a second program ran on the same data folder";
        EXPECT_FALSE(WindowShown("Caution!")) << "the running program took the hand-over";
        EXPECT_EQ(kill(child, 0), 0) << "the first program is gone";
    }

    // Where the running program could make no hand-over socket (a data
    // folder it may not write), a second start says that one runs instead;
    // either way it is no second program on the folder.
    void ExpectSecondStartHandsOverOrIsRefused(const User& user)
    {
        const pid_t second = Start(user);
        ASSERT_GT(second, 0);
        const bool told = WaitFor(
            [&] { return WindowShown("Caution!") || waitpid(second, nullptr, WNOHANG) == second; }, 15);
        kill(second, SIGKILL);
        waitpid(second, nullptr, 0);
        EXPECT_TRUE(told) << "a second program ran on the same data folder";
    }

    // The program's locks refused as by a network file system: no folder is
    // locked, nor a descriptor opened for reading alone.
    static void RefuseLocksAsANetworkFileSystem(User& user)
    {
        user.environment.emplace_back("LD_PRELOAD", LODESTAR_FLOCK_REFUSAL);
        user.environment.emplace_back("LODESTAR_FLOCK_REFUSES", "folders read-only");
        // A build with AddressSanitizer wants its runtime first of all.
        const char* asan = std::getenv("ASAN_OPTIONS");
        user.environment.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
    }

    pid_t StartSleeper()
    {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
};

// A kill -9, a crash or a power cut leaves the lock file with a process
// number that may name another live process later: here in the data folder
// and where the lock lay before (the runtime folder, named per user).
TEST_F(ProgramSafeguardsTest, ALockNamingALiveProcessThatIsNotTheProgramDoesNotKeepItFromStarting)
{
    const pid_t sleeper = StartSleeper();
    ASSERT_GT(sleeper, 0);
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    for (const std::string& lock : {home + "/Lodestar/Lodestar.lock", home + "/Lodestar-" + user->pw_name + ".lock"}) {
        std::ofstream(lock) << sleeper << "\n";
        ASSERT_EQ(chmod(lock.c_str(), 0600), 0);
    }

    child = Start();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(DeviceChosen()) << "the program did not start";
    EXPECT_FALSE(WindowShown("Caution!"));
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

// As from su, sudo -u, ssh or cron: one start with a runtime folder, one
// with another or none, on one home. The second hands over and ends.
TEST_F(ProgramSafeguardsTest, StartsWithAndWithoutTheRuntimeFolderMeetOnOneDataFolder)
{
    child = Start();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(DeviceChosen());

    TempDir otherRuntime("lodestar-other-runtime");
    for (const bool withRuntime : {false, true}) {
        SCOPED_TRACE(withRuntime ? "another runtime folder" : "no runtime folder");
        User again(home);
        if (withRuntime)
            again.environment.emplace_back("XDG_RUNTIME_DIR", otherRuntime.Path());
        else
            again.unset.push_back("XDG_RUNTIME_DIR");
        ExpectSecondStartHandsOver(again);
    }
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

// A run under sudo that kept HOME left the files root's, mode 0600: the
// user's program cannot read them. It says so in a box, and a SIGTERM with
// that box open ends it at once with its exit steps: the queue is kept
// beside the task file, and none of the three files is touched.
TEST_F(ProgramSafeguardsTest, FilesItCannotReadAreLeftAsTheyWereAndASignalEndsItWithTheBoxOpen)
{
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(chown(home.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(data.c_str(), Nobody, Nobody), 0);
    const std::pair<const char*, std::string> files[] = {
        {"Lodestar.conf", "[Selected]\nMAC1=02:4c:10:00:00:01\nModelID=Avocet41\n[Web]\nUsername=admin\nPassword=YWRtaW4=\n"},
        {"NetDrives.conf", "Z:\t\\\\192.0.2.10\\public\t1\n"},
        {"FerryTask.conf", "[Info]\nTask_Num=1\n[Task-0]\nFileName=/tmp/a.jpg\nAccount=admin\nIP=192.0.2.10\nPort=21\n"},
    };
    for (const auto& [name, text] : files) {
        std::ofstream(data + "/" + name) << text;
        ASSERT_EQ(chmod((data + "/" + name).c_str(), 0600), 0);
    }

    User user(home);
    user.uid = Nobody;
    user.gid = Nobody;
    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    const std::string kept = data + "/FerryTask.kept.conf";
    EXPECT_FALSE(WaitFor([&] { return access(kept.c_str(), F_OK) == 0; }, 1)) << "kept before the exit";

    ASSERT_EQ(kill(child, SIGTERM), 0);
    const int status = WaitForExit(child, 5);
    if (status != -1)
        child = -1;
    EXPECT_EQ(status, 0) << "the open box held the program";
    for (const auto& [name, text] : files) {
        const std::string path = data + "/" + name;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, 0u) << name;
        EXPECT_EQ(FileText(path), text) << name;
    }
    struct stat keptInfo {};
    ASSERT_EQ(stat(kept.c_str(), &keptInfo), 0) << "the queue was not kept beside the task file at exit";
    EXPECT_EQ(keptInfo.st_uid, Nobody);
    EXPECT_NE(FileText(kept).find("Task_Num=0"), std::string::npos) << FileText(kept);
}

// A run under sudo left the lock file root's, mode 0600, which the user
// cannot open: two starts still give one program, the second handing over.
TEST_F(ProgramSafeguardsTest, TwoStartsOverALockFileLeftRootsGiveOneProgram)
{
    const User user = OrdinaryUser();
    Leave("Lodestar.lock", "", true);
    child = Start(user);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(DeviceChosen()) << "the program did not start";

    ExpectSecondStartHandsOver(user);
    Terminate(15);
}

// A run that ended between taking the kept queue back and removing it left
// one job in both files: it is queued once, and the kept file goes.
TEST_F(ProgramSafeguardsTest, AJobInBothQueueFilesIsQueuedOnce)
{
    const User user = OrdinaryUser();
    FerryTask job;
    job.file.Assign(wxString::FromUTF8(home + "/a.jpg"));
    job.destination = "public/a.jpg";
    job.ip = "127.0.0.1";
    job.port = 9;
    job.upload = FerryRemoteName::NewUploadName("a.jpg");
    for (const char* name : {"FerryTask.conf", "FerryTask.kept.conf"})
        Leave(name, FerryTaskFile::Format(std::vector<FerryTask>{job}), false);
    const std::string kept = data + "/FerryTask.kept.conf";

    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([&] { return access(kept.c_str(), F_OK) != 0; }, 20)) << "the kept queue was not taken back";
    Terminate(15);
    const std::vector<FerryTask> queued = FerryTaskFile::Load(wxString::FromUTF8(data + "/FerryTask.conf"));
    ASSERT_EQ(queued.size(), 1u) << "the job was queued twice";
    EXPECT_EQ(queued[0].upload, job.upload);
}

// The task file cannot be replaced for the whole run (it is root's in a
// folder whose sticky bit keeps the user from replacing it, as a full disk
// or a folder not writable would refuse the write). The kept job is taken
// back and sent: it leaves the kept file, and the next start, with the task
// file writable again, sends it no second time.
TEST_F(ProgramSafeguardsTest, AKeptJobSentWhileTheTaskFileCannotBeWrittenIsNotSentAgain)
{
    SimDevices sim;
    ASSERT_TRUE(sim.Load()) << sim.Error();
    SimFtpServer server(sim.Device(0, 0), SimFtpServer::Kind::PyFtpdLib);
    ASSERT_TRUE(server.Start()) << server.Error();
    User user = OrdinaryUser();
    const std::string bytes = "the photo's bytes";
    std::ofstream(home + "/a.jpg") << bytes;
    FerryTask job;
    job.file.Assign(wxString::FromUTF8(home + "/a.jpg"));
    job.account = wxString::FromUTF8(server.User());
    job.password = wxString::FromUTF8(server.Password());
    job.destination = "public/a.jpg";
    job.ip = wxString::FromUTF8(server.Address());
    job.port = server.Port();
    job.upload = FerryRemoteName::NewUploadName("a.jpg");
    const std::string empty = "[Info]\nTask_Num=0\n";
    Leave("FerryTask.conf", empty, true);
    ASSERT_EQ(chmod((data + "/FerryTask.conf").c_str(), 0644), 0);
    Leave("FerryTask.kept.conf", FerryTaskFile::Format(std::vector<FerryTask>{job}), false);
    ASSERT_EQ(chown(data.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(data.c_str(), 01777), 0);
    const std::string kept = data + "/FerryTask.kept.conf";

    User refused = user;
    refused.errorLog = home + "/errors.log";
    child = Start(refused);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([&] { return FileText(server.LocalPath("public/a.jpg")) == bytes; }, 30)) << "not sent";
    EXPECT_TRUE(WaitFor([&] { return access(kept.c_str(), F_OK) != 0; }, 10)) << "the sent job stayed kept";
    Terminate(15);
    EXPECT_EQ(FileText(data + "/FerryTask.conf"), empty);
    EXPECT_NE(FileText(refused.errorLog).find("Can't write the task file"), std::string::npos) << "it was written";

    ASSERT_EQ(chown((data + "/FerryTask.conf").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(unlink((data + "/Lodestar.conf").c_str()), 0);
    child = Start(user);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(DeviceChosen()) << "the program did not start";
    Terminate(15);
    EXPECT_EQ(FerryTaskFile::Load(wxString::FromUTF8(data + "/FerryTask.conf")).size(), 0u) << "taken back again";
    const std::vector<std::string> commands = server.CommandLog();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& line) { return line.rfind("STOR ", 0) == 0; }),
              1)
        << "sent again";
}

// A kept queue left root's is never removed nor written, and the user is
// told of it; this run's queue goes to the task file as usual.
TEST_F(ProgramSafeguardsTest, AKeptQueueThatCannotBeReadIsLeftAsItWasAndNamed)
{
    User user = OrdinaryUser();
    user.errorLog = home + "/errors.log";
    const std::string text = "[Info]\nTask_Num=1\n[Task-0]\nFileName=/tmp/b.jpg\nAccount=admin\nIP=127.0.0.1\nPort=9\n";
    Leave("FerryTask.kept.conf", text, true);
    const std::string kept = data + "/FerryTask.kept.conf";

    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    Terminate(5);
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0) << "the kept queue was removed";
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(FileText(kept), text);
    EXPECT_NE(FileText(user.errorLog).find(kept + " cannot be read"), std::string::npos) << FileText(user.errorLog);
}

// The data folder itself left root's: the lock is still taken, and with
// the task file unreadable and no kept file that could be written, the
// user is told that this run's queue will not be kept.
TEST_F(ProgramSafeguardsTest, InADataFolderLeftRootsTheQueueIsNotPromisedToBeKept)
{
    User user = OrdinaryUser();
    user.errorLog = home + "/errors.log";
    Leave("FerryTask.conf", "[Info]\nTask_Num=0\n", true);
    ASSERT_EQ(chown(data.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(data.c_str(), 0755), 0);

    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    User again = user;
    again.errorLog.clear();
    ExpectSecondStartHandsOverOrIsRefused(again);
    Terminate(5);
    const std::string log = FileText(user.errorLog);
    EXPECT_NE(log.find("this run's upload queue will not be kept"), std::string::npos) << log;
    EXPECT_EQ(log.find("kept in"), std::string::npos) << log;
    EXPECT_NE(access((data + "/FerryTask.kept.conf").c_str(), F_OK), 0);
}

// Where the data folder cannot be locked (refused here as on a network
// file system, where only a descriptor open for writing locks), the lock
// file keeps one program on it: an older build that holds it keeps this
// one out, and of two starts of this one the second hands over. The user
// is not told of a lock that was had.
TEST_F(ProgramSafeguardsTest, WhereTheFolderCannotBeLockedTheLockFileKeepsOneProgramOnIt)
{
    User user = OrdinaryUser();
    RefuseLocksAsANetworkFileSystem(user);
    Leave("Lodestar.lock", "", false);
    const int older = open((data + "/Lodestar.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(older, 0);
    ASSERT_EQ(flock(older, LOCK_EX | LOCK_NB), 0);
    ExpectSecondStartHandsOverOrIsRefused(user);
    close(older);

    User first = user;
    first.errorLog = home + "/errors.log";
    child = Start(first);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(DeviceChosen()) << "the program did not start";
    ExpectSecondStartHandsOver(user);
    Terminate(15);
    const std::string log = FileText(first.errorLog);
    EXPECT_EQ(log.find("cannot be locked"), std::string::npos) << log;
}

// Files far larger than any settings file or queue (junk, or no file of
// the program's) would hold the start while they are read whole: they are
// named in the warning, not read, and left as they were.
TEST_F(ProgramSafeguardsTest, SettingsAndTaskFilesTooLargeToBeRealAreNamedAndLeftAsTheyWere)
{
    User user = OrdinaryUser();
    user.errorLog = home + "/errors.log";
    std::string settings = "[Ferry]\nUsername=admin\n";
    settings.resize(UserPaths::SettingsFileLimit + 1, '#');
    Leave("Lodestar.conf", settings, false);
    // Sparse beyond its first job: large on paper, little on the disk.
    std::string tasks = "[Info]\nTask_Num=1\n[Task-0]\nFileName=/tmp/a.jpg\nAccount=admin\nIP=127.0.0.1\nPort=9\n";
    Leave("FerryTask.conf", tasks, false);
    tasks.resize(UserPaths::QueueFileLimit + 1, '\0');
    ASSERT_EQ(truncate((data + "/FerryTask.conf").c_str(), static_cast<off_t>(tasks.size())), 0);

    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "the user was not told";
    Terminate(5);
    const std::string log = FileText(user.errorLog);
    for (const char* name : {"/Lodestar.conf", "/FerryTask.conf"})
        EXPECT_NE(log.find(data + name + " cannot be read: file too large"), std::string::npos) << name << "\n"
                                                                                                   << log;
    EXPECT_TRUE(FileText(data + "/Lodestar.conf") == settings) << "the settings file was replaced";
    EXPECT_TRUE(FileText(data + "/FerryTask.conf") == tasks) << "the task file was replaced";
}

// A named pipe in the task file's place would hold a blocking read for
// good: it counts as unreadable, the window shows, and SIGTERM ends the
// program, the pipe left as it was.
TEST_F(ProgramSafeguardsTest, APipeNamedLikeTheTaskFileHoldsNeitherTheStartNorTheEnd)
{
    const User user = OrdinaryUser();
    const std::string pipe = data + "/FerryTask.conf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(chown(pipe.c_str(), Nobody, Nobody), 0);

    child = Start(user);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(WaitFor([] { return WindowShown("Warning"); }, 20)) << "no window came";
    Terminate(5);
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
}

// The drop window's right-click menu runs its own loop until it closes;
// SIGTERM closes it and ends the program.
TEST_F(ProgramSafeguardsTest, SigtermEndsTheProgramWithAPopUpMenuOpen)
{
    const User user = OrdinaryUser();
    Leave("Lodestar.conf", "[Ferry]\nUsername=admin\nx=40\ny=40\n", false);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(IgnoreXErrors);

    child = Start(user);
    ASSERT_GT(child, 0);
    Window dropWindow = None;
    ASSERT_TRUE(WaitFor([&] { return (dropWindow = FindWindow(display, "Ferry")) != None; }, 20))
        << "the drop window did not show";
    ASSERT_TRUE(WaitFor([&] { return RightClickOpensAMenu(display, dropWindow); }, 20)) << "no menu opened";
    Terminate(5);
    XCloseDisplay(display);
}

} // namespace
