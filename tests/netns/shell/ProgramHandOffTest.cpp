// A second start of the program brings the running program's window back,
// on a desktop without a notification area (openbox on a private display,
// under_wm.py): the window that the user closed was minimised, not hidden,
// and the second start restores it. Another user's start is a program of
// its own that does not reach this one.
#include "tests/netns/shell/ProgramRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProgramHandOffTest : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped())
            return;
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        ProgramRun::TearDown();
    }

    // The window manager's client of this process with this title; None
    // while it manages none (a hidden window is let go).
    Window Client(pid_t pid, const std::string& title)
    {
        XSync(display, False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Window found = None;
        if (XGetWindowProperty(display, DefaultRootWindow(display), Intern("_NET_CLIENT_LIST"), 0, 1024, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data) {
            const Window* clients = reinterpret_cast<const Window*>(data);
            for (unsigned long i = 0; i < count && found == None; ++i)
                if (PidOf(clients[i]) == pid && TitleOf(clients[i]) == title)
                    found = clients[i];
            XFree(data);
        }
        return found;
    }

    long WmState(Window window)
    {
        const long state = Cardinal(window, "WM_STATE", Intern("WM_STATE"));
        return state < 0 ? WithdrawnState : state;
    }

    // What a click on the close box asks of the window manager.
    void RequestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = Intern("_NET_CLOSE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // from a pager or panel, as the user's request
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
    }

    // The main window, once the program has chosen the device and shows it.
    Window ShownMainWindow(pid_t pid)
    {
        Window main = None;
        WaitFor([&] { return (main = Client(pid, "Lodestar")) != None && WmState(main) == NormalState; }, 20);
        return main;
    }

    Display* display = nullptr;

private:
    Atom Intern(const char* name) { return XInternAtom(display, name, False); }

    long Cardinal(Window window, const char* property, Atom kind)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long value = -1;
        if (XGetWindowProperty(display, window, Intern(property), 0, 1, False, kind, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            value = reinterpret_cast<const long*>(data)[0];
        if (data)
            XFree(data);
        return value;
    }

    pid_t PidOf(Window window) { return static_cast<pid_t>(Cardinal(window, "_NET_WM_PID", XA_CARDINAL)); }

    std::string TitleOf(Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }
};

TEST_F(ProgramHandOffTest, ASecondStartBringsBackTheClosedMainWindow)
{
    child = Start();
    ASSERT_GT(child, 0);
    const Window main = ShownMainWindow(child);
    ASSERT_NE(main, None) << "the program did not show the device";

    RequestClose(main);
    EXPECT_TRUE(WaitFor([&] { return WmState(main) == IconicState; }, 10))
        << "with no notification area the closed window must stay in reach, minimised";

    const pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_NE(WaitForExit(second, 15), -1) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return WmState(main) == NormalState; }, 10)) << "the main window was not shown";
    EXPECT_FALSE(WindowShown("Caution!"));

    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

TEST_F(ProgramHandOffTest, AnotherUsersStartDoesNotReachThisUsersProgram)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start the program as another user";
    child = Start();
    ASSERT_GT(child, 0);
    const Window main = ShownMainWindow(child);
    ASSERT_NE(main, None);
    RequestClose(main);
    ASSERT_TRUE(WaitFor([&] { return WmState(main) == IconicState; }, 10));

    TempDir otherHome("lodestar-other-home");
    User other(otherHome.Path());
    other.uid = 65534;
    other.gid = 65534;
    ASSERT_EQ(chown(other.home.c_str(), other.uid, other.gid), 0);
    ASSERT_EQ(chmod(other.home.c_str(), 0700), 0);
    const pid_t theirs = Start(other);
    ASSERT_GT(theirs, 0);
    // Its own program: it listens in its own data folder instead of handing over.
    const std::string theirSocket = other.home + "/Lodestar/Lodestar.sock";
    struct stat made {};
    EXPECT_TRUE(WaitFor([&] { return lstat(theirSocket.c_str(), &made) == 0; }, 20))
        << "the other user's program did not start as its own";
    EXPECT_EQ(made.st_uid, other.uid);
    EXPECT_EQ(WmState(main), IconicState) << "another user's start brought this user's window back";
    EXPECT_FALSE(WindowShown("Caution!"));

    kill(theirs, SIGTERM);
    EXPECT_NE(WaitForExit(theirs, 15), -1);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ExpectCleanExit();
}

} // namespace
