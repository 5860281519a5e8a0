#include "wizard/LodestarInitWiz_PageBase.h"

#include "shell/ArialFont.h"
#include "shell/LanguageFlags.h"
#include "shell/LayoutFitter.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopWin.h"

#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(LodestarInitWiz_PageBase, wxDialog)
    EVT_CLOSE(LodestarInitWiz_PageBase::OnClose)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Skip, LodestarInitWiz_PageBase::OnSkip)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Back, LodestarInitWiz_PageBase::OnBack)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Next, LodestarInitWiz_PageBase::OnNext)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Cancel, LodestarInitWiz_PageBase::OnCancel)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Exit, LodestarInitWiz_PageBase::OnExit)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Finish, LodestarInitWiz_PageBase::OnFinish)
    EVT_BUTTON(LodestarInitWiz_PageBase::ID_Login, LodestarInitWiz_PageBase::OnLogin)
    EVT_INIT_DIALOG(LodestarInitWiz_PageBase::OnInitDialog)
    EVT_PAINT(LodestarInitWiz_PageBase::OnPaint)
    EVT_SHOW(LodestarInitWiz_PageBase::OnShow)
wxEND_EVENT_TABLE()

namespace {

const wxColour PageColour(227, 236, 241);
const wxColour HeadingColour(31, 54, 104);
const wxColour SeparatorColour(197, 207, 209);

constexpr int ButtonY = 367;
constexpr int ButtonHeight = 25;
constexpr int StepLabelY = 25;
constexpr int StepLabelMargin = 20;
constexpr int ButtonGap = 5;
// The bottom separator line runs this far above the buttons.
constexpr int SeparatorAboveButtons = 10;

// Where each button stands: its x is anchor - widths * w - gap. Next and
// Login share one place, Cancel, Exit and Finish another.
struct ButtonPlace {
    int id;
    const char* label;
    int widths;
    int gap;
};
const ButtonPlace ButtonPlaces[] = {
    {LodestarInitWiz_PageBase::ID_Skip, wxTRANSLATE("Skip"), 3, 15},
    {LodestarInitWiz_PageBase::ID_Back, wxTRANSLATE("Back"), 2, 10},
    {LodestarInitWiz_PageBase::ID_Next, wxTRANSLATE("Next"), 1, 5},
    {LodestarInitWiz_PageBase::ID_Cancel, wxTRANSLATE("Cancel"), 0, 0},
    {LodestarInitWiz_PageBase::ID_Exit, wxTRANSLATE("Exit"), 0, 0},
    {LodestarInitWiz_PageBase::ID_Finish, wxTRANSLATE("Finish"), 0, 0},
    {LodestarInitWiz_PageBase::ID_Login, wxTRANSLATE("Login"), 1, 5},
};

// A label as wide as its text in its own font: the toolkit keeps the size
// it measured for the earlier text, or before the font took effect.
void FitLabel(wxStaticText* label)
{
    label->InvalidateBestSize();
    wxSize size = label->GetBestSize();
    size.IncTo(label->GetTextExtent(label->GetLabel()) + wxSize(2, 0));
    label->SetSize(size);
}

} // namespace

LodestarInitWiz_PageBase::LodestarInitWiz_PageBase(Lodestar_MainDlg* parent)
    : wxDialog(parent, wxID_ANY, _("Initialized Wizard"), wxDefaultPosition, wxSize(PageWidth, PageHeight),
               wxCAPTION | wxCLOSE_BOX | wxBORDER_SIMPLE | wxWANTS_CHARS),
      pageFont(ArialFont(9)),
      parentWindow(parent),
      mainWindow(parent)
{
    SetBackgroundColour(PageColour);
    CreateFrame();
    CreateButtons();
}

void LodestarInitWiz_PageBase::CreateFrame()
{
    titleLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(15, 15));
    titleLabel->SetFont(ArialFont(12, wxFONTWEIGHT_BOLD));
    titleLabel->SetForegroundColour(HeadingColour);

    stepLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(500, StepLabelY));
    stepLabel->SetFont(ArialFont(10, wxFONTWEIGHT_BOLD));
    stepLabel->SetForegroundColour(HeadingColour);

    descriptionLabel =
        new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(15, 53), wxSize(590, 45), wxST_NO_AUTORESIZE);
    descriptionLabel->SetFont(pageFont);
}

void LodestarInitWiz_PageBase::CreateButtons()
{
    const int width = LanguageFlags::longLabels ? 83 : 55;
    const int anchor = LanguageFlags::longLabels ? 530 : 550;
    wxButton** slots[] = {&skipButton, &backButton, &nextButton, &cancelButton,
                          &exitButton, &finishButton, &loginButton};
    for (size_t i = 0; i < std::size(ButtonPlaces); ++i) {
        const ButtonPlace& place = ButtonPlaces[i];
        const wxPoint position(anchor - place.widths * width - place.gap, ButtonY);
        *slots[i] = new wxButton(this, place.id, wxGetTranslation(place.label), position,
                                 wxSize(width, ButtonHeight));
        (*slots[i])->SetFont(pageFont);
    }
}

void LodestarInitWiz_PageBase::SetPageTitle(const wxString& text)
{
    titleText = text;
}

void LodestarInitWiz_PageBase::SetDescription(const wxString& text)
{
    descriptionText = text;
}

void LodestarInitWiz_PageBase::SetStep(int current, int total)
{
    // The numbers are small step counts; only the two words are translated.
    const wxString format = _("step") + ": %d " + _("of") + " %d";
    stepText = wxString::Format(format, static_cast<int>(static_cast<signed char>(current)),
                                static_cast<int>(static_cast<signed char>(total)));
}

wxButton* LodestarInitWiz_PageBase::GetButton(int id) const
{
    wxButton* const buttons[] = {skipButton, backButton, nextButton, cancelButton,
                                 exitButton, finishButton, loginButton};
    return id >= ID_Skip && id <= ID_Login ? buttons[id - ID_Skip] : nullptr;
}

void LodestarInitWiz_PageBase::EnableButtons(bool enable)
{
    for (int id = ID_Skip; id <= ID_Login; ++id)
        if (GetButton(id)->IsShown())
            GetButton(id)->Enable(enable);
}

void LodestarInitWiz_PageBase::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    PaintFrame(dc);
}

void LodestarInitWiz_PageBase::PaintFrame(wxDC& dc)
{
    dc.SetPen(wxPen(SeparatorColour, 3, wxPENSTYLE_DOT));
    dc.DrawLine(15, 45, GetClientSize().x - 20, 45);
    dc.SetPen(wxPen(SeparatorColour, 1, wxPENSTYLE_SOLID));
    const int width = GetClientSize().x;
    const int y = cancelButton->GetPosition().y - SeparatorAboveButtons;
    dc.DrawLine(10, y, width - 15, y);
}

void LodestarInitWiz_PageBase::OnInitDialog(wxInitDialogEvent&)
{
    titleLabel->SetLabel(titleText);
    FitLabel(titleLabel);
    stepLabel->SetLabel(stepText);
    PlaceStepLabel();
    descriptionLabel->SetLabel(descriptionText);
    PlaceDescription();
    ShowMaskedButtons();
    parentWindow->Disable();
}

// The description takes the lines its text needs, at least two, up to the
// first control below it; the fit moves the controls down for the rest.
// Reaching beside those controls, it would push them aside instead.
void LodestarInitWiz_PageBase::PlaceDescription()
{
    const wxRect drawn = descriptionLabel->GetRect();
    const int width = GetSize().GetWidth() - 20;
    int room = GetClientSize().GetHeight() - drawn.y;
    for (wxWindow* child : GetChildren())
        if (!child->IsTopLevel() && child->GetPosition().y > drawn.y)
            room = std::min(room, child->GetPosition().y - drawn.y);
    const int needed = LayoutFitter::WrappedHeight(descriptionLabel, descriptionText, width);
    descriptionLabel->SetSize(width, std::min(room, std::max(needed, 2 * descriptionLabel->GetCharHeight())));
}

void LodestarInitWiz_PageBase::PlaceStepLabel()
{
    // Right-aligned, whatever the length of the translated words.
    FitLabel(stepLabel);
    stepLabel->Move(GetSize().GetWidth() - stepLabel->GetSize().GetWidth() - StepLabelMargin, StepLabelY);
}

void LodestarInitWiz_PageBase::ShowMaskedButtons()
{
    for (int id = ID_Skip; id <= ID_Login; ++id)
        GetButton(id)->Show((PageButtonMask >> (id - ID_Skip)) & 1u);
}

void LodestarInitWiz_PageBase::OnSkip(wxCommandEvent& event)
{
    event.Skip();
}

void LodestarInitWiz_PageBase::OnLogin(wxCommandEvent& event)
{
    event.Skip();
}

bool LodestarInitWiz_PageBase::Show(bool show)
{
    wantedShown = show;
    if (!show)
        return wxDialog::Show(false);
    RestoreDrawnLayout();
    const bool changed = wxDialog::Show(true);
    FitPage();
    return changed;
}

// Each entry is fitted from the layout as drawn, so a page entered again
// fits its texts of now and does not grow from one entry to the next.
void LodestarInitWiz_PageBase::RestoreDrawnLayout()
{
    if (drawnLayout.empty()) {
        drawnClientSize = GetClientSize();
        for (wxWindow* child : GetChildren())
            if (!child->IsTopLevel())
                drawnLayout.emplace_back(child, child->GetRect());
        return;
    }
    for (const auto& [control, rect] : drawnLayout)
        control->SetSize(rect);
    SetClientSize(drawnClientSize);
}

// Runs after the page entry has set the texts of this showing.
void LodestarInitWiz_PageBase::FitPage()
{
    PlaceButtons();
    LayoutFitter::Fit(this);
    PlaceStepLabel();
    Refresh();
}

// The buttons keep their row along the bottom and their order, ending where
// the drawn row ends; each place is as wide as the widest button shown
// there in turn needs.
void LodestarInitWiz_PageBase::PlaceButtons()
{
    const wxRect drawnEnd = cancelButton->GetRect();
    int right = drawnEnd.GetRight() + 1;
    for (int widths = 0; widths <= 3; ++widths) {
        std::vector<wxButton*> here;
        for (size_t i = 0; i < std::size(ButtonPlaces); ++i)
            if (ButtonPlaces[i].widths == widths)
                here.push_back(GetButton(ButtonPlaces[i].id));
        wxSize place = drawnEnd.GetSize();
        for (wxButton* button : here)
            place.IncTo(LayoutFitter::NeededSize(button));
        for (wxButton* button : here)
            button->SetSize(right - place.x, drawnEnd.y, place.x, place.y);
        right -= place.x + ButtonGap;
    }
}

// A page left before the window system mapped it is mapped late, and the
// toolkit then takes it for shown; it is hidden again once the toolkit is
// done with that notice.
void LodestarInitWiz_PageBase::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown() && !wantedShown)
        CallAfter([this] {
            if (!wantedShown && IsShown())
                wxDialog::Show(false);
        });
}

void LodestarInitWiz_PageBase::OnBack(wxCommandEvent&)
{
    LodestarInitWiz_PageBase* page = prevPage;
    while (page && !page->included)
        page = page->prevPage;
    if (page)
        GoTo(page);
}

void LodestarInitWiz_PageBase::OnNext(wxCommandEvent&)
{
    if (nextPage)
        GoTo(nextPage);
}

void LodestarInitWiz_PageBase::GoTo(LodestarInitWiz_PageBase* page)
{
    // The next page comes up before this one goes, so that the wizard never
    // leaves the screen without a page.
    page->Show();
    EndPage();
}

void LodestarInitWiz_PageBase::OnCancel(wxCommandEvent& event)
{
    if (prevPage)
        prevPage->OnCancel(event);
    StopWaiting();
    EndPage();
    ReleaseMainWindow();
}

void LodestarInitWiz_PageBase::EndPage()
{
    if (IsModal())
        EndModal(0);
    else
        Hide();
}

void LodestarInitWiz_PageBase::ReleaseMainWindow()
{
    if (!parentWindow->IsShown())
        parentWindow->Show();
    parentWindow->Enable();
}

void LodestarInitWiz_PageBase::OnExit(wxCommandEvent& event)
{
    OnCancel(event);
}

void LodestarInitWiz_PageBase::OnFinish(wxCommandEvent& event)
{
    OnCancel(event);
}

void LodestarInitWiz_PageBase::OnClose(wxCloseEvent& close)
{
    if (!closeBoxEnabled) {
        close.Veto();
        return;
    }
    wxCommandEvent event;
    OnCancel(event);
}

void LodestarInitWiz_PageBase::EnableCloseBox(bool enable)
{
    closeBoxEnabled = enable;
    EnableCloseButton(enable);
}

void LodestarInitWiz_PageBase::LinkChain(std::initializer_list<LodestarInitWiz_PageBase*> pages)
{
    LodestarInitWiz_PageBase* previous = nullptr;
    for (LodestarInitWiz_PageBase* page : pages) {
        if (!page)
            continue;
        if (previous) {
            previous->nextPage = page;
            page->prevPage = previous;
        }
        previous = page;
    }
}

void LodestarInitWiz_PageBase::Warn(const wxString& message)
{
    Lodestar_PopWin popup(message, Lodestar_PopWin::Warning, this);
    popup.ShowModal();
    Refresh();
}

Lodestar_MainDlg& LodestarInitWiz_PageBase::MainWindow() const
{
    return *mainWindow;
}

LodestarController& LodestarInitWiz_PageBase::Controller() const
{
    return mainWindow->GetController();
}
