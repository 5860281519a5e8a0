/*
 * Tests the Welcome page's login. LogIn types a user and password and clicks Login. TickOnce
 * delivers one timer event straight to the page's handler, so the wait for the device's answer
 * runs without real time passing. An accepted login sets the current record's result to -1 and
 * starts waiting. The test then sets the result, and later ticks read it: 0, 1 or 2 ends the wait,
 * and silence ends it after TickLimit ticks. The last test runs the whole wizard command.
 */
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Start.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include <wx/timer.h>

namespace {

using Page = LodestarInitWiz_PageBase;

class StartPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->startPage;
        main->Show();
        page->Show();
        // The result starts at 0, so the refusal test can see that no login request reset it to
        // -1.
        controller->currentRecord.result = 0;
    }

    void LogIn(const wxString& user, const wxString& password)
    {
        Type(page->GetUserField(), user);
        Type(page->GetPasswordField(), password);
        Click(page, Page::ID_Login);
    }

    void TickOnce()
    {
        // The timer is never started; only the event's delivery to OnTimer matters.
        wxTimerEvent tick(timer);
        page->OnTimer(tick);
    }

    LodestarInitWiz_Start* page = nullptr;
    std::vector<wxString> messages;
    wxTimer timer;
};

TEST_F(StartPageTest, ShowsOnlyCancelAndLoginWithTheCloseBoxOff)
{
    EXPECT_TRUE(page->GetButton(Page::ID_Login)->IsShown());
    EXPECT_TRUE(page->GetButton(Page::ID_Cancel)->IsShown());
    EXPECT_FALSE(page->GetButton(Page::ID_Next)->IsShown());
    EXPECT_FALSE(page->GetButton(Page::ID_Back)->IsShown());
    EXPECT_FALSE(page->IsCloseBoxEnabled());
    EXPECT_TRUE(page->GetPasswordField()->HasFlag(wxTE_PASSWORD));
}

TEST_F(StartPageTest, EntriesThatCannotBeSentAreRefusedBeforeAnything)
{
    struct Case {
        const char* user;
        std::string password;
        const char* message;
    };
    // Empty entries are caught first. Tabs and line breaks are refused, such as a tab followed by
    // an extra field in the user name, and 5000 characters are too long. None of these starts a
    // wait, changes the result or stores a password.
    const Case cases[] = {
        {"", "secret", "Please input username and password."},
        {"admin", "", "Please input username and password."},
        {"admin\tISADMIN:Yes", "secret", "The entries may not contain tabs or line breaks."},
        {"admin", "se\ncret", "The entries may not contain tabs or line breaks."},
        {"admin", std::string(5000, 'p'), "The entries are too long to send to the device."},
    };
    for (const Case& c : cases) {
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        LogIn(c.user, c.password);
        EXPECT_EQ(messages.back(), c.message) << c.user;
        EXPECT_FALSE(page->IsWaiting()) << c.user;
        EXPECT_EQ(controller->currentRecord.result, 0) << c.user;
        EXPECT_TRUE(page->GetButton(Page::ID_Login)->IsEnabled()) << c.user;
        EXPECT_EQ(controller->editDevice->GetAdminPW(), "") << c.user;
    }
}

TEST_F(StartPageTest, LoginWaitsWithButtonsOffAndKeepsThePasswordForTheSetup)
{
    // An accepted login keeps the password both as the login password and as the admin password,
    // which is how the password page finds them.
    LogIn("admin", "s3cret");
    EXPECT_TRUE(page->IsWaiting());
    EXPECT_TRUE(controller->loginAnswerExpected);
    EXPECT_EQ(controller->currentRecord.result, -1);
    EXPECT_FALSE(page->GetButton(Page::ID_Login)->IsEnabled());
    EXPECT_FALSE(page->GetButton(Page::ID_Cancel)->IsEnabled());
    EXPECT_EQ(controller->editDevice->GetLoginPassword(), "s3cret");
    EXPECT_EQ(controller->editDevice->GetAdminPW(), "s3cret");
}

TEST_F(StartPageTest, EachAnswerEndsTheWaitItsOwnWay)
{
    struct Case {
        int result;
        bool admin;
        const char* message;
        int focus; // 0 none, 1 user field, 2 password field
    };
    // 0 from a non-admin refuses the login. 1 and 2 put the focus on the field the user must
    // correct.
    const Case cases[] = {
        {0, false, "You must login as admin type users to execute this function.", 0},
        {1, false, "No such user.", 1},
        {2, false, "Incorrect password.", 2},
    };
    for (const Case& c : cases) {
        LogIn("someone", "pw");
        // The first tick comes while the result is still -1, so the page must keep waiting. The
        // answer set after it is read on the next tick.
        TickOnce();
        EXPECT_TRUE(page->IsWaiting()) << c.result;
        controller->currentRecord.result = c.result;
        controller->currentRecord.isAdmin = c.admin;
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        TickOnce();
        EXPECT_EQ(messages.back(), c.message) << c.result;
        EXPECT_FALSE(page->IsWaiting()) << c.result;
        // Clearing the flag keeps a late answer from the device from acting on the page.
        EXPECT_FALSE(controller->loginAnswerExpected) << "a later login answer answers nothing: " << c.result;
        EXPECT_TRUE(page->IsShown()) << c.result;
        EXPECT_TRUE(page->GetButton(Page::ID_Login)->IsEnabled()) << c.result;
        EXPECT_TRUE(page->GetButton(Page::ID_Cancel)->IsEnabled()) << c.result;
        EXPECT_FALSE(page->IsCloseBoxEnabled()) << c.result;
        if (c.focus) {
            EXPECT_TRUE(HasFocus(c.focus == 1 ? page->GetUserField() : page->GetPasswordField())) << c.result;
        }
    }
}

TEST_F(StartPageTest, AnAdministratorGoesOnToTheTypePage)
{
    LogIn("admin", "pw");
    controller->currentRecord.result = 0;
    controller->currentRecord.isAdmin = 1;
    TickOnce();
    EXPECT_EQ(ShownPages(), std::vector<Page*>{main->wizTypePage});
    EXPECT_FALSE(page->IsWaiting());
    EXPECT_TRUE(page->GetButton(Page::ID_Login)->IsEnabled());
}

TEST_F(StartPageTest, SilenceOrAMeaninglessAnswerTimesOutAtTheTwentyFirstTick)
{
    // -1 is no answer and 7 is a code the page does not know; both are treated as silence. After
    // TickLimit ticks there is still no message box, and the tick after that times out.
    for (int answer : {-1, 7}) {
        LogIn("admin", "pw");
        controller->currentRecord.result = answer;
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        for (int tick = 0; tick < LodestarInitWiz_Start::TickLimit; ++tick)
            TickOnce();
        EXPECT_TRUE(page->IsWaiting()) << answer;
        EXPECT_TRUE(answerer.Titles().empty()) << answer;
        TickOnce();
        EXPECT_FALSE(page->IsWaiting()) << answer;
        EXPECT_FALSE(controller->loginAnswerExpected) << answer;
        EXPECT_EQ(messages.back(), "The NAS is not responding. Please check on it.") << answer;
        EXPECT_TRUE(page->GetButton(Page::ID_Login)->IsEnabled()) << answer;
    }
}

// The wizard command as the user runs it: the Welcome page's modal run ends
// when the type page takes over, and the main window stays held until the
// wizard's Cancel.
TEST_F(StartPageTest, TheWizardCommandRunsTheWelcomePageModallyAndHoldsTheMainWindow)
{
    // The page starts hidden, with a typed user and a stale admin password, so the test can check
    // that RunWizard keeps the user name but clears the admin password.
    page->Hide();
    Type(page->GetUserField(), "admin");
    controller->editDevice->SetAdminPW("left over");
    ModalAnswerer answerer;
    // The callback runs while the Welcome page's modal run is up. Logging in as an admin there
    // brings up the type page, which ends the modal run and lets RunWizard return.
    answerer.Then([&](wxDialog&) {
        EXPECT_EQ(page->GetUserField()->GetValue(), "admin");
        EXPECT_EQ(controller->editDevice->GetAdminPW(), "");
        LogIn("admin", "pw");
        controller->currentRecord.result = 0;
        controller->currentRecord.isAdmin = 1;
        TickOnce();
    });
    main->RunWizard();
    EXPECT_FALSE(page->IsShown());
    EXPECT_TRUE(main->wizTypePage->IsShown());
    EXPECT_FALSE(main->IsEnabled());

    Click(main->wizTypePage, Page::ID_Cancel);
    EXPECT_TRUE(ShownPages().empty());
    EXPECT_TRUE(main->IsEnabled());
    EXPECT_TRUE(main->IsShown());
}

} // namespace
