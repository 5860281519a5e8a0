/*
 * Runs a background thread that pings one top-level window, found by its title, with the
 * _NET_WM_PING client message and times each echo. Start opens its own X connection, finds the
 * window and starts Run; Stop, also called by the destructor, joins the thread before closing that
 * connection. Run keeps one ping outstanding at a time and marks waitingSince while it waits, so
 * Worst can count a ping that has not come back yet.
 */
#include "WindowPingProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

long long NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Searches only the root's direct children and returns the first whose WM_NAME equals the title
// exactly, or 0 when none does or the tree query fails.
Window FindTopLevel(Display* display, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

constexpr int PingSpacingMs = 10;

} // namespace

WindowPingProbe::WindowPingProbe(std::string title) : title(std::move(title)) {}

WindowPingProbe::~WindowPingProbe()
{
    Stop();
}

bool WindowPingProbe::Start()
{
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    window = FindTopLevel(x, title);
    if (!window) {
        XCloseDisplay(x);
        return false;
    }
    // The window echoes a ping to the root window, so this connection must hear the root's
    // substructure events to see the reply.
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    display = x;
    thread = std::thread([this] { Run(); });
    return true;
}

void WindowPingProbe::Stop()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (display) {
        XCloseDisplay(static_cast<Display*>(display));
        display = nullptr;
    }
}

std::chrono::microseconds WindowPingProbe::Worst() const
{
    // Read once so the test and the subtraction use the same send time; a worst of 3 ms and a ping
    // unanswered for 8 ms give 8 ms.
    const long long since = waitingSince;
    const long long waiting = since ? NowMicroseconds() - since : 0;
    return std::chrono::microseconds(std::max(worstMicroseconds.load(), waiting));
}

void WindowPingProbe::ResetWorst()
{
    worstMicroseconds = 0;
}

void WindowPingProbe::Run()
{
    Display* x = static_cast<Display*>(display);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
    long serial = 0;
    while (!stopping) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = ++serial;
        event.xclient.data.l[2] = static_cast<long>(window);
        const long long sent = NowMicroseconds();
        waitingSince = sent;
        XSendEvent(x, window, False, NoEventMask, &event);
        XFlush(x);
        bool echoed = false;
        while (!echoed && !stopping) {
            // Other events are read and dropped; only the echo carrying this ping's serial ends
            // the wait.
            while (XPending(x) && !echoed) {
                XEvent reply;
                XNextEvent(x, &reply);
                echoed = reply.type == ClientMessage && reply.xclient.message_type == protocols
                         && reply.xclient.data.l[0] == static_cast<long>(ping) && reply.xclient.data.l[1] == serial;
            }
            if (!echoed) {
                // Waits at most 5 ms for input, so a stop is noticed soon even while the window is
                // frozen.
                pollfd watch{ConnectionNumber(x), POLLIN, 0};
                poll(&watch, 1, 5);
            }
        }
        // Only a stop leaves a ping unechoed, and its delay is then not recorded.
        if (!echoed)
            break;
        const long long delay = NowMicroseconds() - sent;
        waitingSince = 0;
        ++echoes;
        if (delay > worstMicroseconds)
            worstMicroseconds = delay;
        std::this_thread::sleep_for(std::chrono::milliseconds(PingSpacingMs));
    }
}
