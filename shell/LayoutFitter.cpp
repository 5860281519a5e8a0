#include "shell/LayoutFitter.h"

#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <vector>

// Controls are told apart with dynamic_cast: wxDynamicCast first casts the
// pointer down statically, which is undefined when it is another control.
namespace {

// A control's extent along one axis, [start, end), and the length it needs.
struct Span {
    int start, end, need;
};

bool Overlap(int start1, int end1, int start2, int end2)
{
    return start1 < end2 && start2 < end1;
}

std::vector<wxWindow*> Controls(wxWindow* window)
{
    std::vector<wxWindow*> controls;
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            controls.push_back(child);
    return controls;
}

// Maps each edge of the spans to its new place: every gap between
// neighbouring edges is kept, and a span's end moves out as far as its
// start's new place plus what it needs.
std::map<int, int> Stretch(const std::vector<Span>& spans, int extent)
{
    std::vector<int> edges = {0, extent};
    for (const Span& span : spans) {
        edges.push_back(span.start);
        edges.push_back(span.end);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::map<int, int> moved;
    moved[edges.front()] = edges.front();
    for (size_t i = 1; i < edges.size(); ++i) {
        int place = moved[edges[i - 1]] + (edges[i] - edges[i - 1]);
        // An empty control (no picture yet) asks for nothing.
        for (const Span& span : spans)
            if (span.end == edges[i] && span.start < span.end)
                place = std::max(place, moved[span.start] + span.need);
        moved[edges[i]] = place;
    }
    return moved;
}

// The part of a control's rectangle that is its own: a control drawn (or
// sized by the toolkit) into the next control on its row or column reaches
// only to that control, so the one it runs into is pushed away.
wxRect OwnRect(const std::vector<wxRect>& rects, size_t index)
{
    const wxRect& own = rects[index];
    int right = own.GetRight() + 1;
    int bottom = own.GetBottom() + 1;
    for (const wxRect& other : rects) {
        if (other.x > own.x && Overlap(own.y, own.GetBottom() + 1, other.y, other.GetBottom() + 1))
            right = std::min(right, other.x);
        if (other.y > own.y && Overlap(own.x, own.GetRight() + 1, other.x, other.GetRight() + 1))
            bottom = std::min(bottom, other.y);
    }
    return wxRect(wxPoint(own.x, own.y), wxPoint(right - 1, bottom - 1));
}

// Room kept between a label's text and the control it names.
constexpr int LabelGap = 8;

// A text box of several lines keeps its width and wraps; a one-line label
// is as wide as its text.
bool IsTextBox(wxStaticText* label)
{
    return label->HasFlag(wxST_NO_AUTORESIZE) && label->GetSize().y >= 2 * label->GetCharHeight();
}

// The control a one-line label names: the nearest one to its right on its
// row.
int NamedControl(const std::vector<wxWindow*>& controls, const std::vector<wxRect>& rects, size_t label)
{
    const wxRect& own = rects[label];
    int named = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        const wxRect& other = rects[i];
        if (i == label || other.x <= own.x || !Overlap(own.y, own.GetBottom() + 1, other.y, other.GetBottom() + 1))
            continue;
        if (named < 0 || other.x < rects[named].x)
            named = static_cast<int>(i);
    }
    return named >= 0 && !dynamic_cast<wxListCtrl*>(controls[named]) ? named : -1;
}

// The height the theme gives a one-line field in the field's font and
// style. It is measured on a new field: once on the screen, a GTK entry asks
// for about the height it was given plus its frame, so a field fitted by its
// own wish would grow at every fit, and a kept window at every opening.
int OneLineFieldHeight(wxTextCtrl* field)
{
    auto* probe = new wxTextCtrl(field->GetParent(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 field->GetWindowStyle());
    probe->SetFont(field->GetFont());
    const int height = probe->GetBestSize().y;
    delete probe;
    return height;
}

// A control's extent across: a one-line label reaches up to the control it
// names and keeps its gap before it, however long its text is in this
// language; a label created with a text that already runs into the control
// gets the least gap.
Span Across(const std::vector<wxWindow*>& controls, const std::vector<wxRect>& rects, size_t index,
            const wxRect& own, int need)
{
    auto* label = dynamic_cast<wxStaticText*>(controls[index]);
    const int named = label && !IsTextBox(label) ? NamedControl(controls, rects, index) : -1;
    if (named < 0)
        return {own.x, own.GetRight() + 1, need};
    const int gap = std::max(LabelGap, rects[named].x - own.GetRight() - 1);
    return {own.x, rects[named].x, need + gap};
}

} // namespace

wxString LayoutFitter::WrapText(wxWindow* window, const wxString& text, int width)
{
    wxString wrapped;
    for (const wxString& paragraph : wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL)) {
        wxString line;
        for (const wxString& word : wxStringTokenize(paragraph, " ")) {
            const wxString longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && window->GetTextExtent(longer).x > width) {
                wrapped += line + "\n";
                line = word;
            } else {
                line = longer;
            }
        }
        wrapped += line + "\n";
    }
    wrapped.RemoveLast();
    return wrapped;
}

int LayoutFitter::WrappedHeight(wxWindow* window, const wxString& text, int width)
{
    int lineHeight = 0;
    window->GetTextExtent("Ag", nullptr, &lineHeight);
    const size_t lines = wxStringTokenize(WrapText(window, text, width), "\n", wxTOKEN_RET_EMPTY_ALL).size();
    return static_cast<int>(lines) * lineHeight;
}

void LayoutFitter::FitColumnTitles(wxListCtrl* list, int flexibleColumn)
{
    // Room the header keeps around a title.
    constexpr int TitlePadding = 12;
    int total = 0;
    std::vector<int> titleWidths;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, title);
        titleWidths.push_back(list->GetTextExtent(title.GetText()).x + TitlePadding);
        if (list->GetColumnWidth(column) < titleWidths.back())
            list->SetColumnWidth(column, titleWidths.back());
        total += list->GetColumnWidth(column);
    }
    const int excess = total - list->GetClientSize().x;
    if (excess > 0 && flexibleColumn >= 0 && flexibleColumn < list->GetColumnCount()) {
        const int width = list->GetColumnWidth(flexibleColumn);
        list->SetColumnWidth(flexibleColumn, std::max(titleWidths[flexibleColumn], width - excess));
    }
}

wxSize LayoutFitter::NeededSize(wxWindow* control)
{
    const wxSize size = control->GetSize();
    // A size measured before the font or the theme took effect may be kept.
    control->InvalidateBestSize();
    if (auto* label = dynamic_cast<wxStaticText*>(control)) {
        if (IsTextBox(label))
            return wxSize(size.x, std::max(size.y, WrappedHeight(label, label->GetLabelText(), size.x)));
        wxSize best = label->GetBestSize();
        best.IncTo(label->GetTextExtent(label->GetLabelText()));
        return best;
    }
    if (auto* field = dynamic_cast<wxTextCtrl*>(control))
        return wxSize(size.x,
                      std::max(size.y, field->IsMultiLine() ? field->GetBestSize().y : OneLineFieldHeight(field)));
    // Lists, bars and panels take the room they were given; a panel has
    // already grown to its content.
    if (dynamic_cast<wxListCtrl*>(control) || dynamic_cast<wxGauge*>(control) || dynamic_cast<wxPanel*>(control))
        return size;
    wxSize best = control->GetBestSize();
    best.IncTo(size);
    return best;
}

void LayoutFitter::Fit(wxWindow* window)
{
    FitNow(window);
    // The theme gives some controls their real size only once they are
    // realised on the screen, so the fit is done again when the window shows.
    if (window->IsTopLevel() && !window->IsShown()) {
        window->Unbind(wxEVT_SHOW, &LayoutFitter::OnShown);
        window->Bind(wxEVT_SHOW, &LayoutFitter::OnShown);
    }
}

void LayoutFitter::OnShown(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    // The window was placed (centred, mostly) at its earlier size; it grows
    // about its middle so that it stays where it was put.
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    const wxSize before = window->GetSize();
    FitNow(window);
    const wxSize growth = window->GetSize() - before;
    if (growth != wxSize(0, 0))
        window->Move(window->GetPosition() - wxPoint(growth.x / 2, growth.y / 2));
}

// A label beside a control that grew taller stays level with the middle of
// that control, as it was beside the smaller one.
void LayoutFitter::CentreLabels(const std::vector<wxWindow*>& controls, const std::vector<wxRect>& before)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        auto* label = dynamic_cast<wxStaticText*>(controls[i]);
        if (!label || IsTextBox(label))
            continue;
        const int named = NamedControl(controls, before, i);
        if (named < 0)
            continue;
        const wxRect control = controls[named]->GetRect();
        const wxRect own = label->GetRect();
        const int centred = control.y + (control.height - own.height) / 2;
        if (centred > own.y)
            label->Move(own.x, centred);
    }
}

void LayoutFitter::FitNow(wxWindow* window)
{
    const std::vector<wxWindow*> controls = Controls(window);
    for (wxWindow* control : controls)
        if (dynamic_cast<wxPanel*>(control) && !control->GetChildren().empty())
            FitNow(control);

    std::vector<wxRect> rects;
    wxSize extent = window->GetClientSize();
    for (wxWindow* control : controls) {
        rects.push_back(control->GetRect());
        extent.IncTo(wxSize(rects.back().GetRight() + 1, rects.back().GetBottom() + 1));
    }
    std::vector<Span> across, down;
    std::vector<wxSize> needs;
    for (size_t i = 0; i < controls.size(); ++i) {
        const wxRect own = OwnRect(rects, i);
        needs.push_back(NeededSize(controls[i]));
        across.push_back(Across(controls, rects, i, own, needs.back().x));
        down.push_back({own.y, own.GetBottom() + 1, needs.back().y});
    }
    std::map<int, int> x = Stretch(across, extent.x);
    std::map<int, int> y = Stretch(down, extent.y);
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->SetSize(x[across[i].start], y[down[i].start], needs[i].x, needs[i].y);
    CentreLabels(controls, rects);
    const wxSize fitted(x[extent.x], y[extent.y]);
    if (fitted != window->GetClientSize())
        window->SetClientSize(fitted);
}
