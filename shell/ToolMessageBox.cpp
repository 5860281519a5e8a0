#include "shell/ToolMessageBox.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The generic box grows as wide as its longest line, beyond the screen for
// a long sentence; its lines are broken at this width instead.
constexpr int MaxLineWidth = 420;

void WrapLines(wxDialog& box)
{
    for (wxWindow* child : box.GetChildren()) {
        auto* line = dynamic_cast<wxStaticText*>(child);
        if (line && line->GetSize().x > MaxLineWidth)
            line->Wrap(MaxLineWidth);
    }
    box.GetSizer()->SetSizeHints(&box);
    box.Centre();
}

} // namespace

int ShowToolMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxGenericMessageDialog box(parent, message, caption, style);
    box.Bind(wxEVT_INIT_DIALOG, [&box](wxInitDialogEvent& event) {
        event.Skip();
        WrapLines(box);
    });
    return box.ShowModal();
}
