/*
 * Tests the base class shared by the wizard's pages. On entry a page applies its stored title,
 * description and step texts and shows only the buttons in PageButtonMask. Button positions follow
 * the long-label flag, and Next and Back walk the linked pages, passing over those not included. A
 * shown page disables the main window; Cancel or the close box end the whole run and enable it
 * again. The fixture chains four plain pages under the main window.
 */
#include "shell/LanguageFlags.h"
#include "tests/wizard/WizardTestSupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace {

using Page = LodestarInitWiz_PageBase;

// Four plain pages chained as a wizard path is, under the main window.
class PageFrameTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        for (auto& page : pages)
            page = new Page(main);
        Page::LinkChain({pages[0], pages[1], pages[2], pages[3]});
        main->Show();
    }

    std::vector<Page*> Shown() const
    {
        std::vector<Page*> shown;
        for (Page* page : pages)
            if (page->IsShown())
                shown.push_back(page);
        return shown;
    }

    Page* pages[4] = {};
};

TEST_F(PageFrameTest, EntryShowsTheStoredTextsAndOnlyTheMaskedButtons)
{
    Page* page = pages[1];
    page->SetPageTitle("Title");
    page->SetDescription("Description");
    page->SetStep(2, 4);
    // Only Next and Cancel are in the mask, so every other button stays hidden on entry.
    page->PageButtonMask = Page::NextBit | Page::CancelBit;
    // Before entry the label is still empty, because the setters only store the texts.
    EXPECT_EQ(page->GetTitleLabel()->GetLabel(), "");
    page->Show();
    EXPECT_EQ(page->GetTitleLabel()->GetLabel(), "Title");
    EXPECT_EQ(page->GetDescriptionLabel()->GetLabel(), "Description");
    EXPECT_EQ(page->GetStepLabel()->GetLabel(), "step: 2 of 4");
    const wxRect step = page->GetStepLabel()->GetRect();
    // The step label ends 20 pixels inside the page width and sits 25 pixels from the top.
    EXPECT_EQ(step.GetRight() + 1, Page::PageWidth - 20);
    EXPECT_EQ(step.GetTop(), 25);
    EXPECT_EQ(page->GetDescriptionLabel()->GetSize().GetWidth(), Page::PageWidth - 20);
    EXPECT_GE(page->GetDescriptionLabel()->GetSize().GetHeight(), page->GetDescriptionLabel()->GetCharHeight());
    // Walks every button id from ID_Skip to ID_Login, which relies on those ids being contiguous.
    for (int id = Page::ID_Skip; id <= Page::ID_Login; ++id)
        EXPECT_EQ(page->GetButton(id)->IsShown(), id == Page::ID_Next || id == Page::ID_Cancel) << id;
    // Showing the page disabled the main window.
    EXPECT_FALSE(main->IsEnabled());
}

// Under a window manager the toolkit kept the size measured for the empty
// label, and long titles came out cut short.
TEST_F(PageFrameTest, TitleAndStepLabelsFitTheirTextAtEachEntry)
{
    // A short title and then a long one, so a label sized for the first would be too narrow for
    // the second.
    for (const char* title : {"Go", "Device Initialization Complete, a title longer than the first"}) {
        pages[0]->SetPageTitle(title);
        pages[0]->SetStep(3, 4);
        pages[0]->Hide();
        pages[0]->Show();
        for (wxStaticText* label : {pages[0]->GetTitleLabel(), pages[0]->GetStepLabel()})
            EXPECT_GE(label->GetSize().GetWidth(), label->GetTextExtent(label->GetLabel()).GetWidth()) << title;
    }
}

TEST_F(PageFrameTest, AStepNeverSetShowsNoStepText)
{
    pages[0]->Show();
    EXPECT_EQ(pages[0]->GetStepLabel()->GetLabel(), "");
}

TEST_F(PageFrameTest, ButtonsStandByTheLabelWidth)
{
    struct Case {
        bool longLabels;
        int back, next, cancel, width;
    };
    // With short labels, buttons are 55 wide and 60 apart (Back 430, Next 490, Cancel 550); with
    // long labels, 83 wide and 88 apart. Skip sits three widths plus 15 left of Cancel, for
    // example 550 - 165 - 15 = 370.
    for (const Case& c : {Case{false, 430, 490, 550, 55}, Case{true, 354, 442, 530, 83}}) {
        LanguageFlags::longLabels = c.longLabels;
        Page page(main);
        EXPECT_EQ(page.GetButton(Page::ID_Back)->GetPosition(), wxPoint(c.back, 367)) << c.longLabels;
        EXPECT_EQ(page.GetButton(Page::ID_Next)->GetPosition(), wxPoint(c.next, 367)) << c.longLabels;
        // Login takes Next's place and Finish takes Cancel's, so each pair shares one spot.
        EXPECT_EQ(page.GetButton(Page::ID_Login)->GetPosition(), wxPoint(c.next, 367)) << c.longLabels;
        EXPECT_EQ(page.GetButton(Page::ID_Cancel)->GetPosition(), wxPoint(c.cancel, 367)) << c.longLabels;
        EXPECT_EQ(page.GetButton(Page::ID_Finish)->GetPosition(), wxPoint(c.cancel, 367)) << c.longLabels;
        EXPECT_EQ(page.GetButton(Page::ID_Skip)->GetPosition().x, c.cancel - 3 * c.width - 15) << c.longLabels;
        EXPECT_EQ(page.GetButton(Page::ID_Next)->GetSize(), wxSize(c.width, 25)) << c.longLabels;
    }
}

// At entry the buttons take the size the theme needs for their texts and
// keep their row, their order and where the row ends.
TEST_F(PageFrameTest, EnteredButtonsKeepTheirRowAtTheirFittedSizes)
{
    for (bool longLabels : {false, true}) {
        LanguageFlags::longLabels = longLabels;
        // A new page is built per pass because the long-label flag is read at construction; it is
        // destroyed at the end of the pass.
        Page* page = new Page(main);
        page->PageButtonMask = Page::SkipBit | Page::BackBit | Page::NextBit | Page::CancelBit;
        // Cancel's right edge before entry is where the row must still end after the buttons are
        // refitted.
        const int rowEnd = page->GetButton(Page::ID_Cancel)->GetRect().GetRight();
        page->Show();
        std::vector<wxRect> row;
        for (int id : {Page::ID_Skip, Page::ID_Back, Page::ID_Next, Page::ID_Cancel}) {
            wxButton* button = page->GetButton(id);
            // InvalidateBestSize makes GetBestSize measure again for the current text and theme.
            button->InvalidateBestSize();
            EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << id;
            EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << id;
            row.push_back(button->GetRect());
        }
        for (size_t i = 1; i < row.size(); ++i) {
            EXPECT_EQ(row[i].y, row[0].y) << i;
            EXPECT_GT(row[i].x, row[i - 1].GetRight()) << i;
        }
        EXPECT_EQ(row.back().GetRight(), rowEnd) << longLabels;
        // The button row must sit below the description.
        EXPECT_GT(row[0].y, page->GetDescriptionLabel()->GetRect().GetBottom()) << longLabels;
        page->Destroy();
    }
}

TEST_F(PageFrameTest, EnableButtonsTouchesOnlyTheShownOnes)
{
    pages[1]->Show();
    // Login is not in this page's mask, so EnableButtons leaves it enabled.
    pages[1]->EnableButtons(false);
    EXPECT_FALSE(pages[1]->GetButton(Page::ID_Next)->IsEnabled());
    EXPECT_FALSE(pages[1]->GetButton(Page::ID_Cancel)->IsEnabled());
    EXPECT_TRUE(pages[1]->GetButton(Page::ID_Login)->IsEnabled());
}

TEST_F(PageFrameTest, NextAndBackFollowTheLinksPassingOverExcludedPages)
{
    // Excluding pages[2] makes both Next from pages[1] and Back from pages[3] pass over it.
    pages[2]->included = false;
    pages[0]->Show();
    Click(pages[0], Page::ID_Next);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[1]});
    Click(pages[1], Page::ID_Next);
    Click(pages[2], Page::ID_Next);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[3]});
    Click(pages[3], Page::ID_Back);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[1]});
}

TEST_F(PageFrameTest, NextAtTheEndAndBackWithNothingIncludedBeforeStay)
{
    pages[3]->Show();
    // pages[3] has no next page, so Next keeps it shown.
    Click(pages[3], Page::ID_Next);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[3]});

    // With no page before it included, Back has nowhere to go.
    pages[0]->included = pages[1]->included = pages[2]->included = false;
    Click(pages[3], Page::ID_Back);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[3]});

    pages[3]->Hide();
    pages[0]->Show();
    // The first page has no previous page, so Back keeps it shown.
    Click(pages[0], Page::ID_Back);
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[0]});
}

TEST_F(PageFrameTest, CancelAndTheCloseBoxEndTheWholeRunAndFreeTheMainWindow)
{
    for (bool closeBox : {false, true}) {
        // Main is hidden first, so the check that follows proves the end of the run brings it
        // back.
        main->Hide();
        for (Page* page : pages)
            page->Show();
        ASSERT_FALSE(main->IsEnabled());
        // Close takes the window system's route and Cancel the button's; both must end all four
        // pages.
        if (closeBox)
            pages[3]->Close();
        else
            Click(pages[3], Page::ID_Cancel);
        EXPECT_TRUE(Shown().empty()) << closeBox;
        EXPECT_TRUE(main->IsShown()) << closeBox;
        EXPECT_TRUE(main->IsEnabled()) << closeBox;
    }
}

TEST_F(PageFrameTest, CancelEndsTheFirstPagesModalRun)
{
    // Gives the second page only a Cancel button.
    pages[1]->PageButtonMask = Page::CancelBit;
    ModalAnswerer answerer;
    bool ran = false;
    // Runs inside the modal loop: it moves to the next page and cancels there, which must also end
    // the first page's modal run, or ShowModal would never return.
    answerer.Then([&](wxDialog&) {
        pages[0]->nextPage->Show();
        Click(pages[1], Page::ID_Cancel);
        ran = true;
    });
    pages[0]->ShowModal();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(pages[0]->IsModal());
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(main->IsEnabled());
}

} // namespace

namespace {

// Lets the window system's late notices in (a map event arrives after the
// show that asked for it).
void LetTheWindowSystemCatchUp()
{
    // About 300 ms of yielding, so queued window-system events are processed.
    for (int i = 0; i < 30; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

TEST_F(PageFrameTest, APageLeftAtOnceStaysHiddenWhenTheWindowSystemCatchesUp)
{
    pages[0]->Show();
    Click(pages[0], Page::ID_Next);
    // Two pages are left with no yielding in between, so their late events arrive afterwards.
    Click(pages[1], Page::ID_Next);
    LetTheWindowSystemCatchUp();
    // Only the page reached is shown once the late map events have been handled.
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[2]});
    Click(pages[2], Page::ID_Back);
    LetTheWindowSystemCatchUp();
    EXPECT_EQ(Shown(), std::vector<Page*>{pages[1]});
}

} // namespace
