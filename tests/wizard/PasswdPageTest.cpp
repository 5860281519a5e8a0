/*
 * Checks the wizard's password page. The fixture sets both device passwords to "login", links this
 * page ahead of the general page and shows it. A table-driven test clicks Next with each pair of
 * entries. It then checks the message box text, whether the page stays shown, the admin password
 * in the edited device, and whether a change is reported as requested. A second test goes forward
 * and back to check that the typed entries survive.
 */
#include "discovery/LodestarController.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_Passwd.h"

#include "tests/wizard/MessageBoxes.h"

namespace {

using Page = LodestarInitWiz_PageBase;

class PasswdPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // When the base setup skips the test, the controller and pages are not ready, so setup
        // stops before it touches them.
        if (IsSkipped())
            return;
        // As the Welcome page leaves them.
        controller->editDevice->SetLoginPassword("login");
        controller->editDevice->SetAdminPW("login");
        page = main->passwdPage;
        // Next on this page then leads to the general page, so the test can tell a refused entry
        // (the page is still shown) from an accepted one.
        Page::LinkChain({page, main->generalPage});
        page->Show();
    }

    LodestarInitWiz_Passwd* page = nullptr;
    std::vector<wxString> messages;
};

TEST_F(PasswdPageTest, NextChecksTheTwoEntries)
{
    const wxString mismatch = "Password verification failed. Please input the password again or leave the fields "
                              "empty to skip this step.";
    // An empty message means Next is accepted. adminPW is what the edited device must hold
    // afterwards, so every refused case keeps "login".
    struct Case
    {
        wxString password;
        wxString verify;
        wxString message; // empty: the page goes on
        wxString adminPW;
    };
    const Case cases[] = {
        {"", "", "", "login"},
        {"NewPass", "NewPass", "", "NewPass"},
        {" ", " ", "", " "},
        {"NewPass", "newpass", mismatch, "login"},
        {"NewPass", "", mismatch, "login"},
        {"New\tPass", "New\tPass", "The password must not contain a TAB, a line break or another control character.",
         "login"},
        {wxString(1024, 'p'), wxString(1024, 'p'), "The password is too long.", "login"},
    };
    for (const Case& c : cases) {
        // Every case restarts from the same password and page, because an accepted earlier case
        // changes the password and moves on to the general page.
        controller->editDevice->SetAdminPW("login");
        messages.clear();
        page->Show();
        main->generalPage->Hide();
        Type(page->GetPasswordField(), c.password);
        Type(page->GetVerifyField(), c.verify);
        ModalAnswerer answerer;
        // Only refusals expect a message box; its text is recorded into messages.
        if (!c.message.empty())
            ExpectMessageBox(answerer, messages);
        Click(page, Page::ID_Next);
        const bool refused = !c.message.empty();
        EXPECT_EQ(messages, refused ? std::vector<wxString>{c.message} : std::vector<wxString>{})
            << c.password.utf8_string();
        EXPECT_EQ(page->IsShown(), refused) << c.password.utf8_string();
        EXPECT_EQ(controller->editDevice->GetAdminPW(), c.adminPW) << c.password.utf8_string();
        // Any non-empty field counts as a requested change, even when it is refused, as with
        // "NewPass" and an empty verify field.
        EXPECT_EQ(page->IsPasswordChangeRequested(), !c.password.empty() || !c.verify.empty());
    }
}

TEST_F(PasswdPageTest, EntriesStayWhenTheUserComesBack)
{
    Type(page->GetPasswordField(), "NewPass");
    Type(page->GetVerifyField(), "NewPass");
    Click(page, Page::ID_Next);
    ASSERT_TRUE(main->generalPage->IsShown());
    Click(main->generalPage, Page::ID_Back);
    ASSERT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetPasswordField()->GetValue(), "NewPass");
    EXPECT_EQ(page->GetVerifyField()->GetValue(), "NewPass");
    // The field must also stay masked after coming back.
    EXPECT_TRUE(page->GetPasswordField()->HasFlag(wxTE_PASSWORD));
}

} // namespace
