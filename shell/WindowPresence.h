#pragma once

class wxTopLevelWindow;

// How the program's long-lived windows leave and come back so that the user
// can always find them again. Where the desktop has a notification area the
// icon there brings a hidden window back; where it has none, a window that
// the user closes is minimised instead, and stays in reach of the desktop's
// own window list and of a second start of the program.
namespace WindowPresence {

// Asked of the desktop each time: a panel that offers one may come or go
// while the program runs.
bool HasNotificationArea();

// A close of one of the program's kept windows: hidden, or minimised where
// no notification area could bring it back.
void PutAway(wxTopLevelWindow& window);

// Shown, restored from a minimised state and raised above the others.
void BringToFront(wxTopLevelWindow& window);

} // namespace WindowPresence
