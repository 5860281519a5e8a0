#include "shell/OpenModalDialogs.h"

#include <wx/dialog.h>

#include <algorithm>

OpenModalDialogs::OpenModalDialogs()
{
    Register();
}

// Only the innermost loop is running and can be left; the ones around it
// come at the next calls, once it has unwound. A dialog's close is its own
// Cancel; one that will not close now (a wizard page amid its setup) is
// ended all the same.
void OpenModalDialogs::EndInnermost()
{
    ending = true;
    if (open.empty() || !open.back()->IsModal())
        return;
    wxDialog* const dialog = open.back();
    dialog->Close();
    if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

int OpenModalDialogs::Enter(wxDialog* dialog)
{
    if (ending)
        return wxID_CANCEL;
    open.push_back(dialog);
    return wxID_NONE;
}

void OpenModalDialogs::Exit(wxDialog* dialog)
{
    const auto found = std::find(open.rbegin(), open.rend(), dialog);
    if (found != open.rend())
        open.erase(std::next(found).base());
}
