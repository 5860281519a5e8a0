#include "shell/CheckHostname.h"

#include "shell/HostnameRefusal.h"
#include "shell/ToolMessageBox.h"

#include <wx/translation.h>

bool CheckHostname(const wxString& name, wxWindow* parent)
{
    const wxString refusal = HostnameRefusal(name);
    if (refusal.empty())
        return true;
    // The generic box shows the program's own warning sign.
    ShowToolMessageBox(wxGetTranslation(refusal), _("Error"), wxOK | wxICON_EXCLAMATION, parent);
    return false;
}
