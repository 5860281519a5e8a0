/*
 * Drives the wizard's Confirm page and checks the summary rows it shows, the disk-erasing warning,
 * and what Next does with a request that cannot be sent. The fixture fills the edited device
 * settings with a host name, DHCP, a RAID1 type and an admin password, selects row 35 in the
 * General page's zone list, links General, Confirm, GoSetup and Final, and shows Confirm. The page
 * reads its rows from those settings and from that list when it is entered, so each case hides and
 * shows it again after changing them.
 */
#include "discovery/LodestarController.h"
#include "tests/wizard/RecordingHandOff.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_GoSetup.h"
#include "wizard/LodestarInitWiz_Passwd.h"

namespace {

using Page = LodestarInitWiz_PageBase;

class ConfirmPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // When the base SetUp skipped the test, the fixture stops here and the test body does not
        // run.
        if (IsSkipped())
            return;
        NAS& settings = *controller->editDevice;
        settings.hostName = "MyNAS";
        settings.lan1Dhcp = 1;
        settings.SetRAIDType("RAID1");
        settings.SetAdminPW("login");
        // Confirm shows the zone selected in the General page's list, so the expected zone text in
        // the tests follows from this row.
        main->generalPage->GetTimeZoneList()->SetSelection(35);
        page = main->confirmPage;
        Page::LinkChain({main->generalPage, page, main->goSetupPage, main->finalPage});
        page->Show();
    }

    // Row indexes as the tests read them: 0 name, 1 zone, 2 network, 3 password change, 4 disk
    // configuration.
    wxString Value(int row) const { return page->GetValueText(row)->GetLabel(); }

    LodestarInitWiz_Confirm* page = nullptr;
};

TEST_F(ConfirmPageTest, SummaryAndWarningAtEveryEntry)
{
    struct Case
    {
        const char* raidType;
        const char* shown;
        bool warning;
    };
    const Case cases[] = {
        {"RAID1", "RAID1", true},
        {"Individual JBOD", "Individual Disks", true},
        {"None", "None", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        controller->editDevice->SetRAIDType(c.raidType);
        // The date is cleared so that the two parses at the end prove each entry stamps a fresh
        // date and time.
        controller->editDevice->SetCurDate("");
        // Hiding and showing the page re-enters it, and entry is when the rows and the warning are
        // refreshed.
        page->Hide();
        page->Show();
        EXPECT_EQ(Value(0), "MyNAS");
        EXPECT_EQ(Value(1), "(GMT+01:00) Brussels,Copenhagen,Madrid,Paris");
        EXPECT_EQ(Value(2), "DHCP");
        // No is shown because the Passwd page's fields are untouched, even though the admin
        // password is set.
        EXPECT_EQ(Value(3), "No");
        // The stored JBOD word appears under a different label, as the second case expects.
        EXPECT_EQ(Value(4), c.shown) << c.raidType;
        // The warning shows for the two types that rebuild the disks; None and the empty type
        // leave it hidden.
        EXPECT_EQ(page->GetWarningText()->IsShown(), c.warning) << c.raidType;
        EXPECT_TRUE(wxDateTime().ParseFormat(controller->editDevice->GetCurDate(), "%Y-%m-%d"));
        EXPECT_TRUE(wxDateTime().ParseFormat(controller->editDevice->GetCurTime(), "%H:%M:%S"));
    }
}

TEST_F(ConfirmPageTest, ANewPasswordShowsAsYes)
{
    // ChangeValue fills both fields without sending a text event, so the change is only picked up
    // at the next entry.
    main->passwdPage->GetPasswordField()->ChangeValue("x");
    main->passwdPage->GetVerifyField()->ChangeValue("x");
    page->Hide();
    page->Show();
    EXPECT_EQ(Value(3), "Yes");
}

// A request that cannot go out is refused with a reason: nothing is armed,
// the application is not marked busy and the page stays.
TEST_F(ConfirmPageTest, NextRefusesWhatCannotBeSent)
{
    struct Case
    {
        const char* what;
        wxString adminPW;
        const char* inMessage;
    };
    const Case cases[] = {
        {"a TAB in the password", "lo\tgin", "Admin password"},
        {"a password longer than a datagram", wxString(4300, 'p'), "too long"},
        // The window tests open no socket, so a sendable request finds none.
        {"no socket to the device", "login", "could not be sent"},
    };
    RecordingHandOff uploader;
    for (const Case& c : cases) {
        controller->editDevice->SetAdminPW(c.adminPW);
        controller->currentRecord.result = 5;
        std::vector<wxString> messages;
        // Each message box is answered by recording its text, so the refusal's reason can be
        // checked without a user.
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        Click(page, Page::ID_Next);
        // There must be exactly one message per case before the page's state is checked.
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_TRUE(messages[0].Contains(c.inMessage)) << c.what << ": " << messages[0];
        EXPECT_TRUE(page->IsShown()) << c.what;
        EXPECT_FALSE(main->goSetupPage->IsWaiting()) << c.what;
        EXPECT_FALSE(controller->setupAnswerExpected) << c.what;
        EXPECT_FALSE(main->SetupBusy()) << c.what;
        EXPECT_TRUE(uploader.calls.empty()) << c.what;
    }
}

} // namespace
