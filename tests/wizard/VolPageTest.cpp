/*
 * Tests the volume page. Enter sets the disk count and disk sizes on the current record and shows
 * the page again, so it rebuilds its type list and capacity labels. Choose selects a type and
 * sends the combo box event the page handles. Next must write the chosen volume fields into the
 * edited device and move to the password page. Back must leave those fields unchanged.
 */
#include "discovery/LodestarController.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_Vol.h"

namespace {

using Page = LodestarInitWiz_PageBase;

// Sizes in kilobytes: 2^20 show as 1.0 GB.
const char* const Two = "2097152";
// 1572864 is 1.5 × 2^20 kilobytes, shown as 1.5GB; 2097152 is 2 × 2^20, shown as 2.0GB.
const char* const OneAndAHalf = "1572864";

class VolPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->volPage;
        Page::LinkChain({page, main->passwdPage});
    }

    void Enter(int disks, const char* disk1, const char* disk2)
    {
        NAS& device = controller->currentRecord;
        device.hdAmount = disks;
        device.SetDisk1Size(disk1);
        device.SetDisk2Size(disk2);
        // Hiding both pages first makes the following Show a fresh entry, even after an earlier
        // case moved on to the password page.
        page->Hide();
        main->passwdPage->Hide();
        page->Show();
    }

    void Choose(int index)
    {
        wxComboBox* list = page->GetTypeList();
        list->SetSelection(index);
        // SetSelection sends no event, so the event is built with the index and the list as its
        // source and processed directly.
        wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->ProcessWindowEvent(event);
    }

    LodestarInitWiz_Vol* page = nullptr;
};

TEST_F(VolPageTest, EntryOffersTheTypesOfTheDiskCountAndSelectsTheLast)
{
    struct Case
    {
        int disks;
        const char* disk1;
        const char* disk2;
        unsigned entries;
        const char* selected;
        const char* slot1;
        const char* slot2;
        const char* total;
    };
    // One disk offers only JBOD. Counts 2 and 3 offer four types and select the last, RAID 1,
    // whose total is the smaller disk: 1.5GB for disks of 2.0 and 1.5, and 2.0GB for two 2.0GB
    // disks.
    const Case cases[] = {
        {1, "0", OneAndAHalf, 1, "JBOD", "0.0GB\n(Slot 1)", "1.5GB\n(Slot 2)", "1.5GB (Total Capacity)"},
        {2, Two, OneAndAHalf, 4, "RAID 1 - recommended", "2.0GB\n(Slot 1)", "1.5GB\n(Slot 2)",
         "1.5GB (Total Capacity)"},
        {3, Two, Two, 4, "RAID 1 - recommended", "2.0GB\n(Slot 1)", "2.0GB\n(Slot 2)", "2.0GB (Total Capacity)"},
    };
    for (const Case& c : cases) {
        Enter(c.disks, c.disk1, c.disk2);
        EXPECT_EQ(page->GetTypeList()->GetCount(), c.entries) << c.disks;
        EXPECT_EQ(page->GetTypeList()->GetStringSelection(), c.selected) << c.disks;
        EXPECT_EQ(page->GetSlot1Label()->GetLabel(), c.slot1) << c.disks;
        EXPECT_EQ(page->GetSlot2Label()->GetLabel(), c.slot2) << c.disks;
        EXPECT_EQ(page->GetTotalLabel()->GetLabel(), c.total) << c.disks;
        EXPECT_TRUE(page->GetPicture().IsOk()) << c.disks;
    }
}

TEST_F(VolPageTest, ChoosingATypeShowsItsCapacity)
{
    Enter(2, Two, OneAndAHalf);
    // Index 1 adds both disks to 3.5GB; index 3, the mirror, gives the smaller 1.5GB.
    Choose(1);
    EXPECT_EQ(page->GetTotalLabel()->GetLabel(), "3.5GB (Total Capacity)");
    Choose(3);
    EXPECT_EQ(page->GetTotalLabel()->GetLabel(), "1.5GB (Total Capacity)");
}

TEST_F(VolPageTest, NextWritesTheVolumeFieldsOfTheChoice)
{
    struct Case
    {
        int disks;
        const char* disk1;
        int choice;
        const char* disk;
        const char* raidType;
    };
    // With one disk, the slot holding data is named, so an empty slot 1 ("0") gives disk2. Two or
    // more disks always give both.
    const Case cases[] = {
        {1, "0", 0, "disk2", "Individual JBOD"},
        {1, Two, 0, "disk1", "Individual JBOD"},
        {2, Two, 0, "disk1 disk2", "Individual JBOD"},
        {2, Two, 2, "disk1 disk2", "RAID0"},
        {3, Two, 3, "disk1 disk2", "RAID1"},
    };
    for (const Case& c : cases) {
        // The RAID type is reset in every case, so a value left by an earlier case cannot pass the
        // check.
        controller->editDevice->SetRAIDType("None");
        Enter(c.disks, c.disk1, OneAndAHalf);
        Choose(c.choice);
        Click(page, Page::ID_Next);
        EXPECT_TRUE(main->passwdPage->IsShown());
        const NAS& settings = *controller->editDevice;
        EXPECT_EQ(settings.GetDevNode(), "/dev/md0");
        EXPECT_EQ(settings.GetInterface(), "Internal");
        EXPECT_EQ(settings.GetFSType(), "XFS");
        EXPECT_EQ(settings.GetDisk(), c.disk) << c.disks << " " << c.choice;
        EXPECT_EQ(settings.GetRAIDType(), c.raidType) << c.disks << " " << c.choice;
    }
}

TEST_F(VolPageTest, BackLeavesTheSettingsAlone)
{
    // The reversed link makes Back lead to the password page.
    Page::LinkChain({main->passwdPage, page});
    controller->editDevice->SetRAIDType("None");
    Enter(2, Two, Two);
    Choose(1);
    Click(page, Page::ID_Back);
    EXPECT_EQ(controller->editDevice->GetRAIDType(), "None");
}

} // namespace
