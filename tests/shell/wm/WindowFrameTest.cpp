// Dialogs as a window manager shows them: each dialog with a caption gets a
// real frame (a title bar with its title), opens centred on its parent, and
// the message pop-up answers Esc and Enter at once. Runs under openbox on a
// private display (under_wm.py).
#include "discovery/NAS.h"
#include "shell/ControllerSettingsPort.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/LoginPort.h"
#include "shell/WindowPresence.h"
#include "tests/shell/FakeSystemTray.h"
#include "tests/shell/RecordingNetworkDrives.h"
#include "tests/shell/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

class IdleLoginPort : public LoginPort {
public:
    bool SendAuth(const wxString&, const wxString&, bool, bool) override { return true; }
    void EndLoginWait() override {}
    int LoginResult() const override { return -1; }
    void SetLoginResult(int) override {}
    wxArrayString ShareList() const override { return {}; }
};

// Lets the toolkit and the window manager work until `done` holds.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        } else {
            // Outside a modal run no loop is active; the toolkit's requests
            // reach the X server only when one runs.
            static wxGUIEventLoop own;
            wxEventLoopActivator activate(&own);
            own.YieldFor(wxEVT_CATEGORY_ALL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The X side of the test: a connection of its own to the display, and the
// X window of a toolkit window, found through the toolkit's own GTK and GDK,
// which are already loaded.
Display* XDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

Window XWindowOf(wxWindow& window)
{
    using WidgetWindow = void* (*)(void*);
    using WindowXid = unsigned long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowXid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!widgetWindow || !windowXid || !window.GetHandle())
        return None;
    void* gdk = widgetWindow(window.GetHandle());
    return gdk ? windowXid(gdk) : None;
}

// How the window manager framed a window: the frame around it (the
// window's topmost ancestor below the root) and the window's own place.
struct Framing {
    wxRect frame;
    wxRect client;

    int TitleBarHeight() const { return client.y - frame.y; }
    wxPoint Centre() const { return {client.x + client.width / 2, client.y + client.height / 2}; }
};

Framing FramingOf(wxWindow& window)
{
    Framing framing;
    Display* display = XDisplay();
    Window client = XWindowOf(window);
    if (!display || client == None)
        return framing;
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    Window frame = client;
    for (;;) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, frame, &rootReturn, &parent, &children, &count))
            return framing;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            break;
        frame = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, frame, &attributes))
        return framing;
    framing.frame = wxRect(attributes.x, attributes.y, attributes.width, attributes.height);
    int x = 0;
    int y = 0;
    Window child = None;
    XWindowAttributes own;
    if (!XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child) ||
        !XGetWindowAttributes(display, client, &own))
        return framing;
    framing.client = wxRect(x, y, own.width, own.height);
    return framing;
}

// The title the window manager shows: the window's _NET_WM_NAME.
wxString TitleOf(wxWindow& window)
{
    Display* display = XDisplay();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, XWindowOf(window), XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return {};
    const wxString title = wxString::FromUTF8(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return title;
}

// Whether the window manager offers an action (such as closing) on the
// window, as it announces in _NET_WM_ALLOWED_ACTIONS.
bool WindowManagerAllows(wxWindow& window, const char* action)
{
    Display* display = XDisplay();
    const Atom wanted = XInternAtom(display, action, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, XWindowOf(window), XInternAtom(display, "_NET_WM_ALLOWED_ACTIONS", False), 0,
                           64, False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    bool allowed = false;
    for (unsigned long i = 0; i < count; ++i)
        allowed = allowed || reinterpret_cast<const long*>(data)[i] == static_cast<long>(wanted);
    XFree(data);
    return allowed;
}

// Whether the window manager has taken the window in (it sets WM_STATE once
// it has framed it).
bool IsManaged(wxWindow& window)
{
    Display* display = XDisplay();
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, XWindowOf(window), state, 0, 2, False, state, &type, &format,
                                          &count, &after, &data) == Success &&
                       data && count > 0;
    if (data)
        XFree(data);
    return found;
}

// The window manager's state of the window (WM_STATE): NormalState,
// IconicState, or WithdrawnState when it has let the window go.
long WmStateOf(wxWindow& window)
{
    Display* display = XDisplay();
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = WithdrawnState;
    if (XGetWindowProperty(display, XWindowOf(window), state, 0, 2, False, state, &type, &format, &count, &after,
                           &data) == Success &&
        data && count > 0 && format == 32)
        value = reinterpret_cast<const long*>(data)[0];
    if (data)
        XFree(data);
    return value;
}

// Waits for the frame and for the window to settle where it was placed.
Framing SettledFraming(wxWindow& window)
{
    EXPECT_TRUE(PumpUntil([&] { return IsManaged(window); })) << "the window manager never took the window";
    Framing last;
    PumpUntil([&] {
        const Framing now = FramingOf(window);
        const bool settled = !now.client.IsEmpty() && now.client == last.client && now.frame == last.frame;
        last = now;
        return settled;
    });
    PumpUntil([] { return false; }, 150);
    return FramingOf(window);
}

// Centred, give or take the window manager's frame.
constexpr int Tolerance = 30;

bool IsCentredOn(const wxPoint& centre, const wxPoint& on)
{
    return std::abs(centre.x - on.x) <= Tolerance && std::abs(centre.y - on.y) <= Tolerance;
}

class WindowFrameTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        drives = std::make_unique<RecordingNetworkDrives>(configPath + ".drives");
        mainDlg = new Lodestar_MainDlg(*controller);
        seeker = new Lodestar_SeekerDlg(mainDlg, *controller);
        // Off the screen's centre, so that a dialog centred on the screen
        // is not taken for one centred on its parent.
        mainDlg->Show();
        ASSERT_TRUE(PumpUntil([&] { return IsManaged(*mainDlg); }));
        mainDlg->Move(30, 20);
        ASSERT_TRUE(PumpUntil([&] { return FramingOf(*mainDlg).client.GetPosition() == wxPoint(30, 20); }));
        parentCentre = FramingOf(*mainDlg).Centre();
    }

    void TearDown() override
    {
        if (seeker)
            seeker->Destroy();
        if (mainDlg)
            mainDlg->Destroy();
        // Destroyed windows go only at the next idle time; they use the
        // controller, so they must be gone before it is.
        wxTheApp->ProcessIdle();
        drives.reset();
        WindowTest::TearDown();
    }

    // The dialog has a title bar with the given title and sits on the
    // centre of the main window.
    void ExpectFramedAndCentred(wxTopLevelWindow& dialog, const wxString& title)
    {
        SettledFraming(dialog);
        // The window may be placed twice: by the window manager, then where
        // it asked to be.
        PumpUntil([&] { return IsCentredOn(FramingOf(dialog).Centre(), parentCentre); }, 2000);
        const Framing framing = FramingOf(dialog);
        EXPECT_GE(framing.TitleBarHeight(), 10) << "no title bar";
        EXPECT_EQ(TitleOf(dialog), title);
        const wxPoint centre = framing.Centre();
        EXPECT_NEAR(centre.x, parentCentre.x, Tolerance) << "not centred on its parent";
        EXPECT_NEAR(centre.y, parentCentre.y, Tolerance) << "not centred on its parent";
    }

    void ShowModalAndCheck(wxDialog& dialog, const wxString& title)
    {
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog& shown) {
            ExpectFramedAndCentred(shown, title);
            shown.EndModal(0);
        });
        dialog.ShowModal();
        EXPECT_EQ(answerer.Titles().size(), 1u);
    }

    void BringToFrontAndWait(wxTopLevelWindow& window)
    {
        WindowPresence::BringToFront(window);
        ASSERT_TRUE(PumpUntil([&] { return WmStateOf(window) == NormalState; }));
    }

    std::unique_ptr<RecordingNetworkDrives> drives;
    Lodestar_MainDlg* mainDlg = nullptr;
    Lodestar_SeekerDlg* seeker = nullptr;
    wxPoint parentCentre;
};

// Without a notification area a closed window is minimised, where the
// desktop's window list still offers it, and comes back to the front; with
// one it is hidden, and the icon brings it back.
TEST_F(WindowFrameTest, ClosedWindowsAreMinimisedWhereNoTrayCouldBringThemBack)
{
    ASSERT_EQ(WmStateOf(*mainDlg), NormalState);
    mainDlg->Close();
    EXPECT_TRUE(PumpUntil([&] { return WmStateOf(*mainDlg) == IconicState; })) << "the main window was not minimised";
    WindowPresence::BringToFront(*mainDlg);
    EXPECT_TRUE(PumpUntil([&] { return WmStateOf(*mainDlg) == NormalState; })) << "the main window did not come back";

    BringToFrontAndWait(*seeker);
    seeker->Close();
    EXPECT_TRUE(PumpUntil([&] { return WmStateOf(*seeker) == IconicState; })) << "the device list was not minimised";
    BringToFrontAndWait(*seeker);

    FakeSystemTray tray;
    mainDlg->Close();
    EXPECT_FALSE(mainDlg->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return WmStateOf(*mainDlg) == WithdrawnState; })) << "the main window stays";
}

TEST_F(WindowFrameTest, LoginPopupHasAFrameWithItsTitle)
{
    IdleLoginPort port;
    wxString user;
    wxString password;
    bool remember = false;
    Lodestar_PopLogin login(port, mainDlg, 1, 1, &user, &password, &remember, nullptr, 0x111);
    ShowModalAndCheck(login, "Login");
}

TEST_F(WindowFrameTest, DriveMappingDialogHasAFrameWithItsTitleAndACloseBox)
{
    NAS device;
    device.ip1 = "192.0.2.10";
    LodestarMapNetDriveDlg mapDlg(mainDlg, device, *config, [](const NAS&) { return wxString("192.0.2.10"); });
    ModalAnswerer answerer;
    answerer.Then([&](wxDialog& shown) {
        ExpectFramedAndCentred(shown, "Network Drive");
        EXPECT_TRUE(WindowManagerAllows(shown, "_NET_WM_ACTION_CLOSE")) << "no close box";
        shown.EndModal(0);
    });
    mapDlg.ShowModal();
}

TEST_F(WindowFrameTest, MessagePopupHasAFrameWithItsKind)
{
    Lodestar_PopWin pop("Please enter password.", Lodestar_PopWin::Warning, mainDlg);
    ShowModalAndCheck(pop, "Warning");
}

TEST_F(WindowFrameTest, SettingsDialogOpensCentredOnTheMainWindow)
{
    NAS device;
    device.ip1 = "192.0.2.10";
    device.hostName = "nas";
    controller->SelectNAS(device);
    ControllerSettingsPort port(*controller, [] {});
    Lodestar_ConfigDlg settings(mainDlg, port, [](LoginPrompt&) { return false; });
    ModalAnswerer answerer;
    answerer.Then([&](wxDialog& shown) {
        ExpectFramedAndCentred(shown, "System Settings");
        shown.EndModal(0);
    });
    settings.ShowForCurrentDevice();
    EXPECT_EQ(answerer.Titles().size(), 1u);
}

TEST_F(WindowFrameTest, DeviceListOpensCentredOnTheMainWindow)
{
    seeker->Show();
    ExpectFramedAndCentred(*seeker, "NAS Seeker");
    seeker->Hide();
}

// The keys reach the pop-up as a user presses them: through the X server,
// to the window that the window manager gave the focus.
TEST_F(WindowFrameTest, MessagePopupClosesOnEscAndEnterAtOnce)
{
    for (const int key : {WXK_ESCAPE, WXK_RETURN}) {
        SCOPED_TRACE(key);
        Lodestar_PopWin pop("No such user.", Lodestar_PopWin::Warning, mainDlg);
        bool closed = false;
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog& shown) {
            SettledFraming(shown);
            ASSERT_TRUE(PumpUntil([&] { return shown.IsActive(); })) << "the pop-up never got the focus";
            wxUIActionSimulator().Char(key);
            closed = PumpUntil([&] { return !shown.IsModal(); }, 2000);
        });
        EXPECT_EQ(pop.ShowModal(), 0);
        EXPECT_TRUE(closed);
    }
}

} // namespace
