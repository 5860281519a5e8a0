/*
 * Tests the wizard page that waits for the device's answer to new network settings. SetUp links
 * the page between two plain pages, shows it and starts the wait. Tests end the wait by an answer,
 * a refusal, timer ticks, the close box or Cancel on the next page. They check which page is
 * shown, what the controller's current record holds and whether it still expects an answer.
 * Message boxes are answered by a ModalAnswerer, which fills messages with their texts in the
 * refusal tests.
 */
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_CheckNet.h"

#include <wx/animate.h>
#include <wx/timer.h>

namespace {

using Page = LodestarInitWiz_PageBase;

// The check between a page before it and one after it, waiting as a sender
// leaves it.
class CheckNetPageTest : public WizardTest {
public:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->checkNetPage;
        before = new Page(main);
        after = new Page(main);
        // Linking orders the pages so Back and Next move between before, page and after.
        Page::LinkChain({before, page, after});
        main->Show();
        page->Show();
        page->StartWait();
    }

    NAS Answer() const
    {
        NAS answer;
        // The host name and disk count differ from the current record to show that the page does
        // not copy them.
        answer.ip1 = "192.0.2.77";
        answer.mask1 = "255.255.255.128";
        answer.gateway1 = "192.0.2.1";
        answer.lan1Dhcp = 1;
        answer.dns1 = "192.0.2.53";
        answer.dns2 = "192.0.2.54";
        answer.dnsFromDhcp = 1;
        answer.hostName = "other";
        answer.hdAmount = 4;
        return answer;
    }

    void TickOnce()
    {
        // The tick is handed straight to OnTimer, so no real timer has to run.
        wxTimerEvent tick(timer);
        page->OnTimer(tick);
    }

    LodestarInitWiz_CheckNet* page = nullptr;
    Page* before = nullptr;
    Page* after = nullptr;
    std::vector<wxString> messages;
    wxTimer timer;
};

TEST_F(CheckNetPageTest, ShowsItsButtonsUnusableAndIsPassedOverByBack)
{
    for (int id : {Page::ID_Back, Page::ID_Next, Page::ID_Cancel}) {
        EXPECT_TRUE(page->GetButton(id)->IsShown()) << id;
        // While waiting, all three buttons are shown but unusable; only the close box stays
        // enabled.
        EXPECT_FALSE(page->GetButton(id)->IsEnabled()) << id;
    }
    EXPECT_TRUE(page->IsCloseBoxEnabled());
    EXPECT_TRUE(page->GetAnimation()->IsPlaying());
    EXPECT_TRUE(controller->networkAnswerExpected);
    page->Hide();
    after->Show();
    // Back on the following page skips the check page and lands on the one before it.
    Click(after, Page::ID_Back);
    EXPECT_TRUE(before->IsShown());
}

TEST_F(CheckNetPageTest, AcceptedSettingsGoIntoTheCurrentDeviceAndTheWizardGoesOn)
{
    const wxString hostBefore = controller->currentRecord.hostName;
    page->OnNetworkSetSucceeded(Answer());
    const NAS& current = controller->currentRecord;
    EXPECT_EQ(current.ip1, "192.0.2.77");
    EXPECT_EQ(current.mask1, "255.255.255.128");
    EXPECT_EQ(current.gateway1, "192.0.2.1");
    EXPECT_EQ(current.lan1Dhcp, 1);
    EXPECT_EQ(current.dns1, "192.0.2.53");
    EXPECT_EQ(current.dns2, "192.0.2.54");
    EXPECT_EQ(current.dnsFromDhcp, 1);
    EXPECT_EQ(current.hostName, hostBefore);
    // The answer's host name and disk count of 4 are ignored; only network fields are taken.
    EXPECT_EQ(current.hdAmount, 2);
    EXPECT_FALSE(page->IsWaiting());
    EXPECT_FALSE(controller->networkAnswerExpected);
    EXPECT_TRUE(after->IsShown());
    EXPECT_FALSE(page->IsShown());
}

TEST_F(CheckNetPageTest, RefusalAndSilenceReturnToThePageBefore)
{
    struct Case {
        const char* what;
        std::function<void(CheckNetPageTest&)> end;
        const char* message;
    };
    const Case cases[] = {
        {"refused", [](CheckNetPageTest& t) { t.page->OnNetworkSetFailed(); },
         "Network Setting failed. Please try again."},
        {"silent",
         [](CheckNetPageTest& t) {
             // TickLimit ticks pass without a message while the page still waits; the next tick is
             // the timeout.
             for (int tick = 0; tick < LodestarInitWiz_CheckNet::TickLimit; ++tick)
                 t.TickOnce();
             EXPECT_TRUE(t.messages.empty());
             EXPECT_TRUE(t.page->IsWaiting());
             t.TickOnce();
         },
         "Configuration timeout. Please try again."},
    };
    for (const Case& c : cases) {
        messages.clear();
        before->Hide();
        page->Show();
        page->StartWait();
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        c.end(*this);
        EXPECT_EQ(messages, std::vector<wxString>{c.message}) << c.what;
        EXPECT_FALSE(page->IsWaiting()) << c.what;
        EXPECT_FALSE(controller->networkAnswerExpected) << c.what;
        EXPECT_TRUE(before->IsShown()) << c.what;
        EXPECT_FALSE(page->IsShown()) << c.what;
        // A refusal or timeout leaves the current record's address as it was.
        EXPECT_EQ(controller->currentRecord.ip1, "192.0.2.10") << c.what;
    }
}

// After any end of the wait (an answer, the close box, a Cancel further on)
// a late answer or tick changes nothing and shows nothing.
TEST_F(CheckNetPageTest, NothingLateActsAfterTheWaitEnded)
{
    struct Case {
        const char* what;
        std::function<void(CheckNetPageTest&)> end;
    };
    const Case cases[] = {
        {"close box", [](CheckNetPageTest& t) { t.page->Close(); }},
        {"Cancel on the page after",
         [](CheckNetPageTest& t) {
             t.page->Hide();
             t.after->Show();
             Click(t.after, Page::ID_Cancel);
         }},
        {"answer", [](CheckNetPageTest& t) { t.page->OnNetworkSetSucceeded(t.Answer()); }},
    };
    for (const Case& c : cases) {
        // Reset for each case, since the answer case changes ip1.
        controller->currentRecord.ip1 = "192.0.2.10";
        for (Page* p : {before, after, static_cast<Page*>(page)})
            p->Hide();
        page->Show();
        page->StartWait();
        c.end(*this);
        EXPECT_FALSE(page->IsWaiting()) << c.what;
        EXPECT_FALSE(controller->networkAnswerExpected) << c.what;
        const bool beforeShown = before->IsShown();
        const bool afterShown = after->IsShown();
        // Reset again after the end, so only a late call could change it.
        controller->currentRecord.ip1 = "192.0.2.10";
        ModalAnswerer answerer;
        page->OnNetworkSetSucceeded(Answer());
        page->OnNetworkSetFailed();
        // TickLimit + 1 ticks would time out a live wait.
        for (int tick = 0; tick <= LodestarInitWiz_CheckNet::TickLimit; ++tick)
            TickOnce();
        // No message box was opened by the late calls.
        EXPECT_TRUE(answerer.Titles().empty()) << c.what;
        EXPECT_EQ(controller->currentRecord.ip1, "192.0.2.10") << c.what;
        EXPECT_EQ(before->IsShown(), beforeShown) << c.what;
        EXPECT_EQ(after->IsShown(), afterShown) << c.what;
    }
}

} // namespace
