#pragma once

class wxTopLevelWindow;

// Keeps a dialog opening centred on its parent (on the screen when it has
// none). Here a dialog is shown before it is initialised, so it may be laid
// out and sized while the window manager places it, and the toolkit reports
// the size it had before for a while. A place asked for too early is lost
// or computed from that old size, so each showing asks for it again once the
// window is up, whenever the reported size changes, and once the window has
// the focus. A user's move changes no size and stands.
class ParentCentring {
public:
  static void Keep(wxTopLevelWindow &window);
};
