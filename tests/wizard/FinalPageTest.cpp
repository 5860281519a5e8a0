/*
 * Checks the last wizard page. Finish closes every page and re-enables the main window, and it
 * starts the uploader only when the page's box is ticked. The box's label follows the language
 * flag that is read when the page is built.
 */
#include "shell/LanguageFlags.h"
#include "tests/wizard/RecordingHandOff.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_GoSetup.h"

namespace {

using Page = LodestarInitWiz_PageBase;

class FinalPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->finalPage;
        Page::LinkChain({main->goSetupPage, page});
        main->Show();
        page->Show();
    }

    LodestarInitWiz_Final* page = nullptr;
};

TEST_F(FinalPageTest, FinishStartsTheUploaderWhenTickedAndClosesTheWizard)
{
    for (bool ticked : {true, false}) {
        // A fresh recorder per pass, so each pass sees only its own hand-off calls.
        RecordingHandOff uploader;
        page->Show();
        Tick(page->GetUploaderBox(), ticked);
        // On this page Finish is shown in place of Cancel.
        EXPECT_EQ(page->GetButton(Page::ID_Finish)->IsShown(), true);
        EXPECT_EQ(page->GetButton(Page::ID_Cancel)->IsShown(), false);
        Click(page, Page::ID_Finish);
        EXPECT_EQ(uploader.calls, ticked ? std::vector<std::string>{"StartUploader"} : std::vector<std::string>{});
        EXPECT_TRUE(ShownPages().empty());
        EXPECT_TRUE(main->IsEnabled());
    }
}

TEST_F(FinalPageTest, TheBoxStartsTickedAndNamesTheUploaderByLanguage)
{
    EXPECT_TRUE(page->GetUploaderBox()->GetValue());
    EXPECT_EQ(page->GetUploaderBox()->GetLabel(), "Run Ferry");
    // The flag takes effect when a page is constructed, so a second page is built after setting
    // it; the German label reverses the word order and ends with a space.
    LanguageFlags::german = true;
    LodestarInitWiz_Final german(main);
    EXPECT_EQ(german.GetUploaderBox()->GetLabel(), "Ferry Run ");
}

} // namespace
