#include "shell/CheckHostname.h"

#include "shell/HostnameRefusal.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

bool CheckHostname(const wxString& name, wxWindow* parent)
{
    const wxString refusal = HostnameRefusal(name);
    if (refusal.empty())
        return true;
    wxMessageBox(wxGetTranslation(refusal), _("Error"), wxOK | wxICON_EXCLAMATION, parent);
    return false;
}
