#include "shell/WindowPresence.h"

#include <wx/taskbar.h>
#include <wx/toplevel.h>

namespace WindowPresence {

// The toolkit asks the X server whether a tray holds the system-tray
// selection of the screen.
bool HasNotificationArea()
{
    return wxTaskBarIcon::IsAvailable();
}

void PutAway(wxTopLevelWindow& window)
{
    if (HasNotificationArea())
        window.Hide();
    else
        window.Iconize();
}

// Raise presents the window to the window manager, which also brings it
// back from the task bar.
void BringToFront(wxTopLevelWindow& window)
{
    window.Show();
    if (window.IsIconized())
        window.Restore();
    window.Raise();
}

} // namespace WindowPresence
