#pragma once

#include <wx/eventfilter.h>

#include <vector>

class wxMenu;

// Keeps count of the pop-up menus that are open (the drop window's, the
// tray's, the main window's settings menu), so that the program can end
// while one is: a pop-up menu runs its own loop until it is hidden, and the
// toolkit's exit does not hide it. From the first CloseAll on, every menu
// that opens is closed at once.
class OpenPopupMenus : public wxEventFilter {
public:
    // Watches every event from here on, until destroyed.
    OpenPopupMenus();
    ~OpenPopupMenus() override;
    OpenPopupMenus(const OpenPopupMenus&) = delete;
    OpenPopupMenus& operator=(const OpenPopupMenus&) = delete;

    // Closes the open menus as Escape does.
    void CloseAll();
    bool AnyOpen() const { return !open.empty(); }

    int FilterEvent(wxEvent& event) override;

private:
    std::vector<wxMenu*> open;
    bool ending = false;
};
