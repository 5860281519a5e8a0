#pragma once

#include <wx/modalhook.h>

#include <vector>

class wxDialog;

// Keeps count of the modal dialogs and boxes that are open, so that the
// program can end while one is: the toolkit's exit leaves only the
// innermost loop, and a dialog's own loop would hold the program. From the
// first EndInnermost on, every dialog that opens is refused as cancelled.
class OpenModalDialogs : public wxModalDialogHook {
public:
    // Registered from here on; the hook's own destructor unregisters it.
    OpenModalDialogs();

    // Ends the innermost open dialog as its close box (its Cancel) does;
    // call again until none is open.
    void EndInnermost();
    bool AnyOpen() const { return !open.empty(); }
    bool Ending() const { return ending; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> open;
    bool ending = false;
};
