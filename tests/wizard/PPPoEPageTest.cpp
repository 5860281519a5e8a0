/*
 * Tests the PPPoE page, whose box enables the account fields, and what Next does before handing
 * over to the network-check page. Enter ticks or unticks the box, then types the user, the
 * password and its verification. A refused account shows a message, may move focus to the faulty
 * field, and must leave no network answer expected and the check page idle. With the box unticked,
 * Next sends the device's own PPPoE settings and starts the check.
 */
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"

namespace {

using Page = LodestarInitWiz_PageBase;

class PPPoEPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->pppoePage;
        Page::LinkChain({page, main->checkNetPage});
        main->Show();
        page->Show();
    }

    void Enter(bool on, const char* user, const char* password, const char* verify)
    {
        Tick(page->GetEnableBox(), on);
        Type(page->GetUserField(), user);
        Type(page->GetPasswordField(), password);
        Type(page->GetVerifyField(), verify);
    }

    LodestarInitWiz_SetupPPPoE* page = nullptr;
    // Kept on the fixture across cases, so each case reads only the last entry, which is its own
    // message.
    std::vector<wxString> messages;
};

TEST_F(PPPoEPageTest, TheBoxEnablesTheFieldsWithoutClearingThem)
{
    // The fields start disabled while the box is unticked.
    for (wxTextCtrl* field : {page->GetUserField(), page->GetPasswordField(), page->GetVerifyField()})
        EXPECT_FALSE(field->IsEnabled());
    EXPECT_TRUE(page->GetPasswordField()->HasFlag(wxTE_PASSWORD));
    Enter(true, "isp", "pw", "pw");
    EXPECT_TRUE(page->GetVerifyField()->IsEnabled());
    // Unticking disables the fields but keeps the typed values.
    Tick(page->GetEnableBox(), false);
    EXPECT_FALSE(page->GetUserField()->IsEnabled());
    EXPECT_EQ(page->GetUserField()->GetValue(), "isp");
}

TEST_F(PPPoEPageTest, AnAccountThatCannotBeSentIsRefusedAndNothingGoesOut)
{
    struct Case {
        const char* user;
        const char* password;
        const char* verify;
        const char* message;
        int focus; // 0 not checked, 1 user field, 2 password field
    };
    // The cases cover empty fields, a missing verification, a mismatch in letter case only (so the
    // comparison is case-sensitive), a tab in the user name, and a complete account that still
    // cannot be sent.
    const Case cases[] = {
        {"", "", "", "Please input username and password, or uncheck \"Enable PPPoE connection\".", 1},
        {"isp", "pw", "", "Please input username and password, or uncheck \"Enable PPPoE connection\".", 1},
        {"isp", "Secret", "secret", "The password verification failed, please re-enter the password.", 2},
        {"isp\tPPPoE_Enable:0", "pw", "pw", "The entries may not contain tabs or line breaks.", 1},
        // The device's key is unknown, so the password cannot be encrypted.
        {"isp", "pw", "pw", "The settings could not be sent to the device.", 0},
    };
    for (const Case& c : cases) {
        Enter(true, c.user, c.password, c.verify);
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        Click(page, Page::ID_Next);
        EXPECT_EQ(messages.back(), c.message) << c.user << "/" << c.password;
        if (c.focus) {
            EXPECT_TRUE(HasFocus(c.focus == 1 ? page->GetUserField() : page->GetPasswordField())) << c.user;
        }
        EXPECT_FALSE(controller->networkAnswerExpected) << c.user;
        EXPECT_FALSE(main->checkNetPage->IsWaiting()) << c.user;
        EXPECT_TRUE(page->IsShown()) << c.user;
    }
}

TEST_F(PPPoEPageTest, UntickedSendsTheDevicesOwnPPPoESettingsAndStartsTheCheck)
{
    // The device record's user is set so the test can see it replace what was typed.
    controller->currentRecord.SetPPPoEUser(wxString("from-device"));
    Enter(false, "typed", "left", "over");
    Click(page, Page::ID_Next);
    EXPECT_EQ(controller->editDevice->GetPPPoEUser(), "from-device");
    // Typed values are ignored while the box is unticked: the user comes from the device record
    // and PPPoE is sent disabled.
    EXPECT_EQ(controller->editDevice->pppoeEnable, 0);
    EXPECT_TRUE(controller->networkAnswerExpected);
    EXPECT_TRUE(main->checkNetPage->IsWaiting());
    EXPECT_EQ(ShownPages(), std::vector<Page*>{main->checkNetPage});
}

} // namespace
