/*
 * Checks that fitting a dialog built at fixed places grows labels and text boxes to their texts.
 * It also checks that the fit moves the neighbours so gaps, columns and rows survive, and leaves
 * every control inside the client area. Each fixture test calls Build once to place six controls
 * in a fresh dialog, then calls Fit and checks the places; TearDown deletes the dialog and with it
 * every control it parents. Further tests check that a second Fit changes nothing, that repeated
 * showings keep the size, and that the wrapping helper breaks against measured word widths.
 */
#include "shell/LayoutFitter.h"

#include "tests/shell/GuiTest.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A form laid out at fixed places as for short texts: two rows of a label
// and a field, a wrapped note below and a button under it.
class LayoutFitterTest : public GuiTest {
protected:
    // Places the controls in a 300 by 200 client area. Labels are 80 wide at x 10 and fields start
    // at x 100, leaving a 10-pixel gap. The note is 40 high from y 70, so its bottom is 110, and
    // the button at y 130 sits 20 below it. Call it once per test before Fit; the dialog, not the
    // fixture, parents every control.
    void Build(const wxString& firstLabel, const wxString& note)
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "form", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog->SetClientSize(300, 200);
        first = new wxStaticText(dialog, wxID_ANY, firstLabel, wxPoint(10, 10), wxSize(80, 20));
        firstField = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(100, 10), wxSize(120, 20));
        second = new wxStaticText(dialog, wxID_ANY, "Port", wxPoint(10, 40), wxSize(80, 20));
        secondField = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(100, 40), wxSize(120, 20));
        // wxST_NO_AUTORESIZE keeps the note at the 200 width given here, so any change to its size
        // in the tests comes from the fit.
        this->note = new wxStaticText(dialog, wxID_ANY, note, wxPoint(10, 70), wxSize(200, 40), wxST_NO_AUTORESIZE);
        button = new wxButton(dialog, wxID_ANY, "OK", wxPoint(200, 130), wxSize(80, 20));
    }

    // Destroying the top-level dialog destroys the controls it parents, so the control pointers
    // are not used after this.
    void TearDown() override { delete dialog; }

    wxDialog* dialog = nullptr;
    wxStaticText *first = nullptr, *second = nullptr, *note = nullptr;
    wxTextCtrl *firstField = nullptr, *secondField = nullptr;
    wxButton* button = nullptr;
};

TEST_F(LayoutFitterTest, LongTextsPushTheirNeighboursAndKeepColumnsAndRows)
{
    const wxString longLabel = "A label far longer than the room the form gave it";
    const wxString longNote = "A note of many words that no longer fits in two lines of its box at the width it was "
                              "given, so it needs more lines and pushes the button down.";
    Build(longLabel, longNote);
    LayoutFitter::Fit(dialog);

    // GetTextExtent measures in the label's own font, so the check holds whatever font the theme
    // gives.
    EXPECT_GE(first->GetSize().x, first->GetTextExtent(longLabel).x) << "the label shows its whole text";
    // GetRight is x plus width minus one: before fitting, the label ends at 89, and the field at
    // 100 passes with one pixel to spare.
    EXPECT_GE(firstField->GetPosition().x, first->GetRect().GetRight() + 10) << "the gap before the field is kept";
    EXPECT_EQ(secondField->GetPosition().x, firstField->GetPosition().x) << "the fields stay one column";
    // The label column keeps its left edge of 10; growth pushes only what lies to the right of the
    // label.
    EXPECT_EQ(second->GetPosition().x, 10) << "what was left of the growth stays";
    EXPECT_GE(firstField->GetSize().y, firstField->GetBestSize().y) << "fields take the theme's height";
    // The second row must start below the first field, which may have grown to the theme's height.
    EXPECT_GE(secondField->GetPosition().y, firstField->GetRect().GetBottom() + 1);
    EXPECT_LE(second->GetPosition().y, secondField->GetRect().GetBottom()) << "a label stays on its field's row";
    EXPECT_EQ(note->GetSize().x, 200) << "a text box keeps its width and wraps";
    // WrappedHeight gives the height the long note needs when wrapped at 200, so the note must
    // have grown downward at least that far.
    EXPECT_GE(note->GetSize().y, LayoutFitter::WrappedHeight(note, longNote, 200));
    EXPECT_GT(button->GetPosition().y, note->GetRect().GetBottom()) << "the button moved below the taller note";
    // Every child, the moved button included, must lie wholly in the client area, so the dialog
    // must have grown to hold what moved.
    const wxRect client(dialog->GetClientSize());
    for (wxWindow* control : dialog->GetChildren())
        EXPECT_TRUE(client.Contains(control->GetRect())) << control->GetLabel();
}

TEST_F(LayoutFitterTest, FittingAgainChangesNothing)
{
    Build("Server", "A short note.");
    LayoutFitter::Fit(dialog);
    // Records each child's rectangle in child order; the second loop walks the same list, so index
    // i pairs each control with its own earlier rectangle.
    std::vector<wxRect> fitted;
    for (wxWindow* control : dialog->GetChildren())
        fitted.push_back(control->GetRect());
    const wxSize size = dialog->GetClientSize();
    LayoutFitter::Fit(dialog);
    size_t i = 0;
    for (wxWindow* control : dialog->GetChildren())
        EXPECT_EQ(control->GetRect(), fitted[i++]) << control->GetLabel();
    EXPECT_EQ(dialog->GetClientSize(), size);
}

// A window kept and shown again is fitted at every showing, as GTK has
// realised it; a GTK entry on the screen asks for more height than the theme
// gives a new one.
TEST_F(LayoutFitterTest, AFormShownAgainAndAgainKeepsItsSizeAndOneLineFields)
{
    Build("Server", "A short note.");
    LayoutFitter::Fit(dialog);
    // Yield runs the pending events after Show, so the window is realised before Fit measures it
    // again.
    const auto showAndFit = [this] {
        dialog->Show();
        wxTheApp->Yield(true);
        LayoutFitter::Fit(dialog);
    };
    showAndFit();
    // The size after the first real showing is the reference; openings 2 to 4 must match it, so a
    // fit that adds height at each showing fails here.
    const wxSize size = dialog->GetClientSize();
    for (int opening = 0; opening < 3; ++opening) {
        dialog->Hide();
        showAndFit();
        EXPECT_EQ(dialog->GetClientSize(), size) << "opening " << opening + 2;
    }
    // A new field made after the showings gives the best height the theme gives a fresh entry; the
    // fitted field must equal the larger of that and the 20 Build gave it.
    const wxTextCtrl fresh(dialog, wxID_ANY);
    EXPECT_EQ(firstField->GetSize().y, std::max(20, fresh.GetBestSize().y))
        << "a field drawn lower than the theme's gets the theme's height, no more";
}

// A label created with a text longer than its place, as a translation may
// be, runs into the control it names; the fit moves that control away.
TEST_F(LayoutFitterTest, ALabelThatRunsIntoItsFieldGetsAGapBeforeIt)
{
    Build("Server", "A short note.");
    // No size is given, so the label takes its text's width from x 10, while the value sits at 60,
    // inside that width.
    auto* label = new wxStaticText(dialog, wxID_ANY, "Nouveau mot de passe administrateur :", wxPoint(10, 150));
    auto* value = new wxStaticText(dialog, wxID_ANY, "Non", wxPoint(60, 150));
    LayoutFitter::Fit(dialog);
    // Expected x is 10 plus the label's text width plus one space's width, the gap the fit leaves
    // before the value.
    EXPECT_GE(value->GetPosition().x, 10 + label->GetTextExtent(label->GetLabel()).x + label->GetTextExtent(" ").x);
    EXPECT_EQ(value->GetPosition().y, label->GetPosition().y) << "the value stays on the label's row";
}

TEST(LayoutFitterWrap, BreaksBetweenWordsAtTheWidth)
{
    // Runs without the fixture, so it checks for a display itself and skips without one.
    if (!GuiAvailability::available)
        GTEST_SKIP() << "no display";
    wxDialog dialog(nullptr, wxID_ANY, "wrap");
    // Widths come from the dialog's own font, so the limits fall on word boundaries: twoWords
    // holds "word word" but not a third word.
    const int word = dialog.GetTextExtent("word").x;
    const int twoWords = dialog.GetTextExtent("word word").x;
    EXPECT_EQ(LayoutFitter::WrapText(&dialog, "word word word", twoWords), "word word\nword");
    EXPECT_EQ(LayoutFitter::WrapText(&dialog, "word word", word), "word\nword");
    // A width of 1 is narrower than any word, yet an unbroken word stays whole on its line.
    EXPECT_EQ(LayoutFitter::WrapText(&dialog, "unbreakable", 1), "unbreakable") << "a word is never split";
    // Given line breaks, the empty line included, pass through untouched when the width is never
    // reached.
    EXPECT_EQ(LayoutFitter::WrapText(&dialog, "one\n\ntwo", 1000), "one\n\ntwo") << "given breaks stay";
}

} // namespace
