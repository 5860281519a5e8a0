/*
 * Drives the wizard's type page through its two choices and checks what each one leaves behind.
 * Each test starts from WizardTest's device and main window with this page shown, picks the
 * default or manual radio through Take, and presses Next. The default path fills the edit copy
 * with automatic network settings and a volume chosen from model and disk count, then sets the
 * check page waiting for a network answer. The manual path sends nothing and chains the address,
 * PPPoE and check pages. Choosing again, or pressing Next again, rewrites those links and restarts
 * the wait.
 */
#include "discovery/TimeZoneTable.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"
#include "wizard/LodestarInitWiz_WizType.h"

namespace {

using Page = LodestarInitWiz_PageBase;

class WizTypePageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // When the base setup skips, it returns before creating main, so this setup stops too
        // rather than touch a null window.
        if (IsSkipped())
            return;
        page = main->wizTypePage;
        main->Show();
        page->Show();
    }

    // The user's choice, then Next.
    void Take(bool manual)
    {
        Choose(manual ? page->GetManualRadio() : page->GetDefaultRadio());
        Click(page, Page::ID_Next);
    }

    LodestarInitWiz_WizType* page = nullptr;
};

TEST_F(WizTypePageTest, EntryNamesTheModelsDefaultHostName)
{
    // Hiding and showing the page again makes it read the changed model; "Avocet23 v2" is expected
    // to appear as the name "Avocet23-v2".
    controller->currentRecord.SetModID("Avocet23 v2");
    page->Hide();
    page->Show();
    EXPECT_NE(page->GetDefaultText()->GetLabel().Find("A default system name: Avocet23-v2."), wxNOT_FOUND);
    EXPECT_TRUE(page->GetDefaultRadio()->GetValue());
    EXPECT_TRUE(page->GetButton(Page::ID_Next)->IsShown());
    EXPECT_FALSE(page->GetButton(Page::ID_Back)->IsShown());
}

TEST_F(WizTypePageTest, DefaultPathFillsTheEditCopySendsAndWaits)
{
    // The edit copy is pre-filled with a DNS server and a PPPoE account, so the checks below show
    // that the default path clears them.
    NAS& edit = *controller->editDevice;
    edit.dns1 = "192.0.2.53";
    edit.pppoeEnable = 1;
    edit.SetPPPoEUser(wxString("isp"));
    Take(false);
    EXPECT_EQ(edit.ip1, "");
    EXPECT_EQ(edit.mask1, "");
    EXPECT_EQ(edit.gateway1, "");
    EXPECT_EQ(edit.dns1, "");
    EXPECT_EQ(edit.lan1Dhcp, 1);
    EXPECT_EQ(edit.dnsFromDhcp, 1);
    // The host name comes from the model "Avocet23" that WizardTest::SetUp gives the device.
    EXPECT_EQ(edit.hostName, "Avocet23");
    EXPECT_EQ(edit.pppoeEnable, 0);
    EXPECT_EQ(edit.GetPPPoEUser(), "");
    // The expected zone is the table row that FindLocalTimeZoneRow picks for this machine.
    const TimeZoneInfo& zone = TimeZoneTable[FindLocalTimeZoneRow()];
    EXPECT_EQ(edit.GetTZCity(), zone.displayName);
    EXPECT_EQ(edit.GetTZData(), zone.zoneName);

    EXPECT_TRUE(main->checkNetPage->IsWaiting());
    EXPECT_TRUE(controller->networkAnswerExpected);
    // The awaited answer is tied to the device through its first MAC address as text.
    EXPECT_EQ(controller->networkAnswerDevice, controller->currentRecord.GetMAC1String());
    EXPECT_EQ(ShownPages(), std::vector<Page*>{main->checkNetPage});
    EXPECT_EQ(main->checkNetPage->prevPage, page);
    // The default path counts three steps; the manual path below counts four.
    EXPECT_EQ(main->checkNetPage->GetStepText(), "step: 1 of 3");
}

TEST_F(WizTypePageTest, DefaultVolumeFollowsModelAndDisks)
{
    struct Case {
        const char* model;
        int disks;
        const char* disk1Size;
        const char* disk;
        const char* raidType;
    };
    // For one disk, a disk1 size of "931" gives disk1, while "0" or the non-numeric "GB" gives
    // disk2. Two disks give "disk1 disk2" in RAID1, and zero or three disks leave the disk and
    // RAID type empty.
    const Case cases[] = {
        {"Avocet23", 1, "931", "disk1", "Individual JBOD"},
        {"Avocet23", 1, "0", "disk2", "Individual JBOD"},
        {"Avocet23", 1, "GB", "disk2", "Individual JBOD"},
        {"Avocet23", 2, "0", "disk1 disk2", "RAID1"},
        {"Avocet23", 0, "0", "", ""},
        {"Avocet23", 3, "500", "", ""},
    };
    for (const Case& c : cases) {
        NAS& current = controller->currentRecord;
        current.SetModID(c.model);
        current.hdAmount = c.disks;
        current.SetDisk1Size(c.disk1Size);
        // Each case changes the current record, so the edit copy is taken again before Next.
        controller->SnapshotCurrent();
        page->Show();
        Take(false);
        const NAS& edit = *controller->editDevice;
        EXPECT_EQ(edit.GetDevNode(), "/dev/md0") << c.disks << " " << c.disk1Size;
        EXPECT_EQ(edit.GetDisk(), c.disk) << c.disks << " " << c.disk1Size;
        EXPECT_EQ(edit.GetInterface(), "Internal") << c.disks;
        EXPECT_EQ(edit.GetFSType(), "XFS") << c.disks;
        EXPECT_EQ(edit.GetRAIDType(), c.raidType) << c.disks << " " << c.disk1Size;
        // Hiding the check page leaves nothing else shown for the next case.
        main->checkNetPage->Hide();
    }
}

TEST_F(WizTypePageTest, TheModelThatKeepsItsVolumeChangesOnlyTheRaidType)
{
    NAS& current = controller->currentRecord;
    current.SetModID("Avocet61");
    current.hdAmount = 2;
    current.SetDevNode("/dev/sda");
    current.SetDisk("disk1");
    current.SetFSType("EXT4");
    controller->SnapshotCurrent();
    Take(false);
    const NAS& edit = *controller->editDevice;
    EXPECT_EQ(edit.GetDevNode(), "/dev/sda");
    EXPECT_EQ(edit.GetDisk(), "disk1");
    EXPECT_EQ(edit.GetFSType(), "EXT4");
    // For this model only the RAID type is rewritten; the device's node, disk and file system stay
    // as they were.
    EXPECT_EQ(edit.GetRAIDType(), "None");
}

TEST_F(WizTypePageTest, ManualPathLinksItsPagesAndSendsNothing)
{
    Take(true);
    EXPECT_FALSE(controller->networkAnswerExpected);
    EXPECT_FALSE(main->checkNetPage->IsWaiting());
    EXPECT_EQ(controller->editDevice->GetRAIDType(), "None");
    EXPECT_EQ(ShownPages(), std::vector<Page*>{main->setupEthPage});
    EXPECT_EQ(main->setupEthPage->prevPage, page);
    EXPECT_EQ(main->setupEthPage->nextPage, main->pppoePage);
    EXPECT_EQ(main->pppoePage->prevPage, main->setupEthPage);
    EXPECT_EQ(main->pppoePage->nextPage, main->checkNetPage);
    for (Page* p : {static_cast<Page*>(main->setupEthPage), static_cast<Page*>(main->pppoePage),
                    static_cast<Page*>(main->checkNetPage)})
        EXPECT_EQ(p->GetStepText(), "step: 1 of 4");
    // Back from beyond the check returns to the address page.
    EXPECT_EQ(main->checkNetPage->prevPage, main->setupEthPage);
    // The address field starts with the IP that WizardTest::SetUp gives the device.
    EXPECT_EQ(main->setupEthPage->GetField(LodestarInitWiz_SetupEth::ID_Address)->GetValue(), "192.0.2.10");
}

TEST_F(WizTypePageTest, ChoosingAgainRewritesTheLinks)
{
    Take(false);
    EXPECT_EQ(main->checkNetPage->prevPage, page);
    {
        // The failure raises a pop-up; the answerer ends it with 0 and goes out of scope before
        // the next choice.
        ModalAnswerer answerer;
        answerer.Then(ModalAnswerer::EndWith(0));
        main->checkNetPage->OnNetworkSetFailed();
    }
    ASSERT_TRUE(page->IsShown());
    Take(true);
    EXPECT_EQ(main->checkNetPage->prevPage, main->setupEthPage);
    EXPECT_EQ(main->checkNetPage->GetStepText(), "step: 1 of 4");
}

TEST_F(WizTypePageTest, EveryDefaultNextSendsAgainAndRestartsTheWait)
{
    Take(false);
    main->checkNetPage->Hide();
    // Clearing the flag by hand shows that the second Next sets it again.
    controller->networkAnswerExpected = false;
    page->Show();
    Take(false);
    EXPECT_TRUE(controller->networkAnswerExpected);
    EXPECT_TRUE(main->checkNetPage->IsWaiting());
}

} // namespace
