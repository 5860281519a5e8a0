#include "tests/shell/FakeSystemTray.h"

#include <X11/Xlib.h>

#include <string>

FakeSystemTray::FakeSystemTray() : display(XOpenDisplay(nullptr))
{
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), window, CurrentTime);
    // The toolkit asks on a connection of its own: the selection must be
    // taken before this returns.
    XSync(display, False);
}

// The selection goes with the window.
FakeSystemTray::~FakeSystemTray()
{
    if (!display)
        return;
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
}

bool FakeSystemTray::IsOwner() const
{
    if (!display)
        return false;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) == window;
}
