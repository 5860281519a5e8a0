#include "shell/ToolMessageBox.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

int ShowToolMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxGenericMessageDialog box(parent, message, caption, style);
    return box.ShowModal();
}
