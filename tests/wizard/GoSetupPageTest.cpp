/*
 * Tests the GoSetup page, which waits for the device's answer to a setup request by counting Tick
 * calls. When an answer arrives it hands over to the Final page; after too many silent ticks it
 * offers a way out. Start puts the controller, the main window and the page into the state the
 * Confirm page leaves after sending, and Arm begins the wait. Tests then call Tick directly and
 * set currentRecord.result to the code the device reports. On success the page stores the admin
 * password for drive mapping and reconnects the device's drives through WatchingDrives, which
 * records each call and whether the wait was still running at the time. Message boxes are answered
 * through ModalAnswerer so no test blocks.
 */
#include "discovery/LodestarController.h"
#include "platform/StoredPassword.h"
#include "tests/shell/RecordingNetworkDrives.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/RecordingHandOff.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_GoSetup.h"

#include <functional>

namespace {

using Page = LodestarInitWiz_PageBase;

// Text of the box shown when the wait times out.
const char* const NotResponding = "The NAS is not responding. Please check on it.";

// Drive services that also note whether the setup's wait still ran when
// they were called.
class WatchingDrives : public RecordingNetworkDrives {
public:
    // The waiting callback is queried on every CancelConnection, so it must stay callable for as
    // long as the object lives.
    WatchingDrives(const wxString& file, std::function<bool()> waiting)
        : RecordingNetworkDrives(file), waiting(std::move(waiting))
    {
    }
    unsigned CancelConnection(const wxString& name, unsigned flags, bool force) override
    {
        // Latches: once a cancel has happened during the wait, later calls cannot clear the flag.
        calledWhileWaiting = calledWhileWaiting || waiting();
        return RecordingNetworkDrives::CancelConnection(name, flags, force);
    }
    std::function<bool()> waiting;
    bool calledWhileWaiting = false;
};

class GoSetupPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->goSetupPage;
        // The lambda reads page when it is called, so page is set first and the drives object is
        // released before the fixture ends.
        drives = std::make_unique<WatchingDrives>(dir.Path() + "/NetDrives.conf", [this] { return page->IsWaiting(); });
        controller->editDevice->SetAdminPW("NewPass");
        Page::LinkChain({main->confirmPage, page, main->finalPage});
        main->Show();
        Start();
    }

    void TearDown() override
    {
        // Released before the base TearDown, so no later call can reach page through the callback.
        drives.reset();
        WizardTest::TearDown();
    }

    // As the Confirm page leaves it after sending the setup.
    void Start()
    {
        // With -1 as the result, Tick keeps waiting until a test sets a code.
        controller->currentRecord.result = -1;
        controller->setupAnswerExpected = true;
        main->SetupBusy() = true;
        main->finalPage->Hide();
        page->Show();
        // Arm starts the wait that the tests then advance with Tick.
        page->Arm();
    }

    // Advances the wait by count ticks without running an event loop.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            page->Tick();
    }

    // The wait is over and nothing of it is left running.
    void ExpectEnded(const std::string& what)
    {
        EXPECT_FALSE(page->IsWaiting()) << what;
        EXPECT_FALSE(controller->setupAnswerExpected) << what;
        EXPECT_FALSE(main->SetupBusy()) << what;
    }

    TempDir dir{"wizard-drives"};
    std::unique_ptr<WatchingDrives> drives;
    LodestarInitWiz_GoSetup* page = nullptr;
};

TEST_F(GoSetupPageTest, ThePercentageStaysWithinTheGauge)
{
    struct Case
    {
        int percent;
        int shown;
        const char* text;
    };
    // Values outside 0 to 100 are clamped: 255 shows 100% and a full gauge, and -7 shows 0% and an
    // empty one.
    const Case cases[] = {{0, 0, "0%"}, {42, 42, "42%"}, {100, 100, "100%"}, {255, 100, "100%"}, {-7, 0, "0%"}};
    for (const Case& c : cases) {
        page->SetProgress(c.percent);
        EXPECT_EQ(page->GetPercentLabel()->GetLabel(), c.text) << c.percent;
        EXPECT_EQ(page->GetGauge()->GetValue(), c.shown) << c.percent;
    }
    page->SetStatusText("Setting time zone...");
    EXPECT_EQ(page->GetStatusLabel()->GetLabel(), "Setting time zone...");
    page->SetStatusText("");
    EXPECT_EQ(page->GetStatusLabel()->GetLabel(), "");
}

TEST_F(GoSetupPageTest, NoWayOutWhileTheSetupRuns)
{
    // All three buttons stay visible but disabled while the wait runs.
    for (int id : {Page::ID_Back, Page::ID_Next, Page::ID_Cancel}) {
        EXPECT_TRUE(page->GetButton(id)->IsShown()) << id;
        EXPECT_FALSE(page->GetButton(id)->IsEnabled()) << id;
    }
}

// The Final page tells how the setup ended; a page reused after a failure
// congratulates again after a success.
TEST_F(GoSetupPageTest, EveryAnswerCodeEndsOnTheFinalPage)
{
    const wxString done[] = {"Device Initialization Complete",
                             "Congratulations! The device has been initialized successfully."};
    const wxString failed[] = {"Device Initialization Not Complete",
                               "The device has not been set up completely. Please check the device and run the "
                               "wizard again."};
    struct Case
    {
        int result;
        const char* message; // empty: no message
    };
    // Codes 1 to 3 have their own messages, and 9 comes back with its number in the text. The
    // closing 0 checks that success shows the congratulation again on a page reused after a
    // failure.
    const Case cases[] = {
        {0, ""},
        {1, "Failed to create a volume."},
        {2, "Failed to add a user."},
        {3, "Failed to delete a volume."},
        {9, "The device ended the setup with an unknown result (9)."},
        {0, ""},
    };
    for (const Case& c : cases) {
        Start();
        // Three silent ticks come first, so the answer arrives in the middle of the wait rather
        // than on the first tick.
        Ticks(3);
        EXPECT_TRUE(page->IsWaiting());
        controller->currentRecord.result = c.result;
        std::vector<wxString> messages;
        ModalAnswerer answerer;
        answerer.Then(Remember(messages));
        page->Tick();
        EXPECT_EQ(messages, *c.message ? std::vector<wxString>{c.message} : std::vector<wxString>{}) << c.result;
        ExpectEnded(std::to_string(c.result));
        EXPECT_EQ(ShownPages(), std::vector<Page*>{main->finalPage}) << c.result;
        // The title and description come from done for code 0 and from failed otherwise.
        const wxString* texts = c.result == 0 ? done : failed;
        EXPECT_EQ(main->finalPage->GetTitleLabel()->GetLabel(), texts[0]) << c.result;
        EXPECT_EQ(main->finalPage->GetDescriptionLabel()->GetLabel(), texts[1]) << c.result;
    }
}

// After a failure the Final page says so; Finish still starts the uploader
// when its box is ticked, asks for the device's settings and closes the
// wizard.
TEST_F(GoSetupPageTest, AfterAFailureTheFinalPageSaysSoAndFinishEndsTheWizardAsBefore)
{
    RecordingHandOff uploader;
    controller->currentRecord.result = 1;
    ModalAnswerer answerer;
    // EndWith(0) closes the failure message box so that Tick can return.
    answerer.Then(ModalAnswerer::EndWith(0));
    page->Tick();
    ASSERT_TRUE(main->finalPage->IsShown());
    EXPECT_EQ(main->finalPage->GetTitleLabel()->GetLabel(), "Device Initialization Not Complete");
    EXPECT_TRUE(main->finalPage->GetUploaderBox()->GetValue());
    Click(main->finalPage, Page::ID_Finish);
    EXPECT_EQ(uploader.calls, std::vector<std::string>{"StartUploader"});
    EXPECT_TRUE(ShownPages().empty());
    EXPECT_TRUE(main->IsEnabled());
}

// A close request from the window manager, a panel or a key while the
// device is set up is refused: the wait goes on and its end is shown. Once
// the wait has timed out, closing ends the wizard.
TEST_F(GoSetupPageTest, CloseRequestsAreRefusedWhileTheSetupRuns)
{
    // Five silent ticks put the wait in progress before the close attempt.
    Ticks(5);
    EXPECT_FALSE(page->Close());
    EXPECT_TRUE(page->IsShown());
    EXPECT_TRUE(page->IsWaiting());
    EXPECT_TRUE(controller->setupAnswerExpected);
    EXPECT_TRUE(main->SetupBusy());
    EXPECT_FALSE(main->IsEnabled());

    controller->currentRecord.result = 0;
    page->Tick();
    EXPECT_EQ(ShownPages(), std::vector<Page*>{main->finalPage});
    // The single forced cancel of the device's share is the success step, which shows that the
    // refused close did not stop the run.
    EXPECT_EQ(drives->calls, std::vector<std::string>{"cancel \\\\192.0.2.10 1 force"});

    Start();
    ModalAnswerer answerer;
    answerer.Then(ModalAnswerer::EndWith(0));
    // TickLimit + 1 silent ticks time the wait out; the time-out box is answered with 0.
    Ticks(LodestarInitWiz_GoSetup::TickLimit + 1);
    EXPECT_TRUE(page->Close());
    EXPECT_TRUE(ShownPages().empty());
    EXPECT_TRUE(main->IsEnabled());
}

TEST_F(GoSetupPageTest, SuccessKeepsTheAdministratorsPasswordForDriveMapping)
{
    struct Case
    {
        const char* user;
        bool stored;
    };
    // Only the exact name admin receives the new password; Admin and an empty name keep the old
    // one.
    const Case cases[] = {{"admin", true}, {"Admin", false}, {"", false}};
    for (const Case& c : cases) {
        config->Write("/Mount/Username", wxString(c.user));
        // Passwords are stored encoded, so the check decodes before comparing.
        config->Write("/Mount/Password", StoredPassword::Encode("old"));
        drives->calls.clear();
        Start();
        controller->currentRecord.result = 0;
        page->Tick();
        EXPECT_EQ(StoredPassword::Decode(config->Read("/Mount/Password", wxString())), c.stored ? "NewPass" : "old")
            << c.user;
        // The device's drives are re-connected with the administrator's
        // account whoever maps them.
        EXPECT_EQ(drives->calls, std::vector<std::string>{"cancel \\\\192.0.2.10 1 force"}) << c.user;
    }
    // Every cancel happened after the wait had ended, so the drive work never overlaps it.
    EXPECT_FALSE(drives->calledWhileWaiting);
}

TEST_F(GoSetupPageTest, SuccessReconnectsTheDevicesLettersAsAdministrator)
{
    // A drive letter mapped to one of the device's shares under a different account.
    drives->DriveTable::AddConnection("Y:", "\\\\192.0.2.10\\music", "bob", "old", 2);
    controller->currentRecord.result = 0;
    page->Tick();
    // Expected order: the device's share is cancelled, then the letter is dropped and re-added
    // with the administrator's name and new password, keeping its last argument.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel \\\\192.0.2.10 1 force", "cancel Y: 1 force",
                                                       "add Y: \\\\192.0.2.10\\music admin NewPass 2"}));
    EXPECT_FALSE(drives->calledWhileWaiting);
}

TEST_F(GoSetupPageTest, ProgressKeepsTheWaitAliveAndSilenceEndsItWithAWayOut)
{
    Ticks(100);
    // Resetting tickCount restarts the silence count, just as a progress report does.
    page->tickCount = 0; // a progress report
    // TickLimit ticks after the reset still leave the wait running; the next tick times it out.
    Ticks(LodestarInitWiz_GoSetup::TickLimit);
    EXPECT_TRUE(page->IsWaiting());

    std::vector<wxString> messages;
    ModalAnswerer answerer;
    answerer.Then(Remember(messages));
    page->Tick();
    EXPECT_EQ(messages, std::vector<wxString>{NotResponding});
    ExpectEnded("time-out");
    // On time-out the page stays, Final is not shown, and Cancel becomes the way out.
    EXPECT_TRUE(page->IsShown());
    EXPECT_FALSE(main->finalPage->IsShown());

    // An answer that comes after the time-out changes nothing.
    controller->currentRecord.result = 0;
    EXPECT_TRUE(drives->calls.empty());

    // Cancel, enabled by the time-out, closes the wizard and re-enables the main window.
    Click(page, Page::ID_Cancel);
    EXPECT_TRUE(ShownPages().empty());
    EXPECT_TRUE(main->IsEnabled());
}

TEST_F(GoSetupPageTest, ANewRunTakesTheWayOutAwayAgain)
{
    ModalAnswerer answerer;
    answerer.Then(ModalAnswerer::EndWith(0));
    Ticks(LodestarInitWiz_GoSetup::TickLimit + 1);
    ASSERT_TRUE(page->GetButton(Page::ID_Cancel)->IsEnabled());
    // Start re-arms the page, so the Cancel enabled by the time-out is disabled again.
    Start();
    EXPECT_FALSE(page->GetButton(Page::ID_Cancel)->IsEnabled());
    EXPECT_TRUE(page->IsWaiting());
}

TEST_F(GoSetupPageTest, EndingTheWizardStopsTheWait)
{
    wxCommandEvent cancel;
    // After LinkChain, finalPage->prevPage is the GoSetup page; cancelling from it must stop the
    // wait and clear both busy flags.
    main->finalPage->prevPage->OnCancel(cancel);
    ExpectEnded("cancel");
    EXPECT_TRUE(ShownPages().empty());
}

} // namespace
