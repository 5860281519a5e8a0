#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxListCtrl;
class wxShowEvent;
class wxWindow;

// Windows here are laid out at fixed positions drawn for one language and
// one theme. Fit grows such a layout to the texts of the language in use
// and to the sizes the GTK theme really needs, without rearranging it: each
// control gets at least the size it needs, and every edge keeps its gap to
// the edge before it, so what was left of or above a control stays so and
// aligned edges stay aligned. The window grows with its content; nothing
// shrinks. Fitting again after a text changes is harmless.
class LayoutFitter {
public:
    // Fits the window's children (panels first, with theirs) and the window.
    static void Fit(wxWindow* window);

    // The size a control needs for its text and the theme.
    static wxSize NeededSize(wxWindow* control);

    // Widens the columns of a report list whose titles are longer than they
    // are; the room comes from the list's spare width, then from the
    // flexible column (-1 for none), which keeps room for its own title.
    static void FitColumnTitles(wxListCtrl* list, int flexibleColumn);

private:
    static void FitNow(wxWindow* window);
    static void OnShown(wxShowEvent& event);
    static void CentreLabels(const std::vector<wxWindow*>& controls, const std::vector<wxRect>& before);

public:
    // The text with line breaks where it would pass the width, between words.
    static wxString WrapText(wxWindow* window, const wxString& text, int width);

    // The height a text needs when wrapped at the width, in the window's font.
    static int WrappedHeight(wxWindow* window, const wxString& text, int width);
};
