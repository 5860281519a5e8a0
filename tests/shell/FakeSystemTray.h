#pragma once

// A notification area as a desktop panel offers one, for tests: a window of
// its own X connection that owns the screen's system-tray selection
// (_NET_SYSTEM_TRAY_S<screen>) while the object lives. It embeds no icons;
// it only makes the desktop say that it has a notification area.
class FakeSystemTray {
public:
    FakeSystemTray();
    ~FakeSystemTray();
    FakeSystemTray(const FakeSystemTray&) = delete;
    FakeSystemTray& operator=(const FakeSystemTray&) = delete;

    // False when the display could not be reached.
    bool IsOwner() const;

private:
    struct _XDisplay* display = nullptr;
    unsigned long window = 0;
};
