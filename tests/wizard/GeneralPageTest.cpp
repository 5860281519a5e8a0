/*
 * Exercises the General page, where the server name and time zone are chosen. The fixture gives
 * the device record and the edited settings different names, and gives the edited zone fields
 * marker values, so each test can tell which source a field came from. Next stores the name and
 * the selected zone's city and data into the edited settings only when the name is accepted. A
 * refused name raises a message box and leaves both the page and the settings as they were. The
 * zone list holds the TimeZoneTable rows, and the page can select the row that matches the
 * computer's zone, alone or through the wizard-type page's default path.
 */
#include "discovery/LodestarController.h"
#include "discovery/TimeZoneTable.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_General.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include "tests/wizard/MessageBoxes.h"

#include <cstdlib>
#include <ctime>

namespace {

using Page = LodestarInitWiz_PageBase;

class GeneralPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        // The two names differ, so the field shows which one the page reads at entry.
        controller->currentRecord.hostName = "DeviceName";
        controller->editDevice->hostName = "EditName";
        // The "before" markers let a refused Next be seen leaving the zone fields untouched.
        controller->editDevice->SetTZCity("before");
        controller->editDevice->SetTZData("before");
        page = main->generalPage;
        Page::LinkChain({page, main->confirmPage});
        page->Show();
    }

    void Select(int row)
    {
        page->GetTimeZoneList()->SetSelection(row);
    }

    LodestarInitWiz_General* page = nullptr;
};

TEST_F(GeneralPageTest, EntryShowsTheDevicesOwnNameAndEveryZone)
{
    EXPECT_EQ(page->GetHostNameField()->GetValue(), "DeviceName");
    // The list holds 92 zones; row 23 is checked as a sample of their order.
    EXPECT_EQ(page->GetTimeZoneList()->GetCount(), 92u);
    EXPECT_EQ(page->GetTimeZoneList()->GetString(23), "(GMT-03:30) Newfoundland");
    // An unconfirmed name is replaced at the next entry.
    Type(page->GetHostNameField(), "Typed");
    page->Hide();
    page->Show();
    EXPECT_EQ(page->GetHostNameField()->GetValue(), "DeviceName");
}

TEST_F(GeneralPageTest, NextStoresTheNameAndTheChosenZone)
{
    struct Case
    {
        int row;
        const char* city;
        const char* data;
    };
    // Row 0 has no zone data, so Next stores an empty string for it.
    const Case cases[] = {
        {4, "Pacific Time (US & Canada)", "PST8PDT"},
        {0, "Eniwetok,Kwajalein", ""},
    };
    for (const Case& c : cases) {
        page->Show();
        Type(page->GetHostNameField(), "MyNAS-2");
        Select(c.row);
        Click(page, Page::ID_Next);
        EXPECT_FALSE(page->IsShown());
        EXPECT_EQ(controller->editDevice->hostName, "MyNAS-2");
        EXPECT_EQ(controller->editDevice->GetTZCity(), c.city);
        EXPECT_EQ(controller->editDevice->GetTZData(), c.data);
        // GetTimeZoneText returns the selected row's label, which is the text the Confirm page
        // displays.
        EXPECT_EQ(page->GetTimeZoneText(), page->GetTimeZoneList()->GetString(c.row));
        // Next moved on to Confirm; hiding it stops the next pass from starting with two pages
        // shown.
        main->confirmPage->Hide();
    }
}

TEST_F(GeneralPageTest, ARefusedNameKeepsThePageAndTheSettings)
{
    // The refused names are one starting with a digit, one of sixteen letters, and one containing
    // a space.
    for (const char* name : {"2NAS", "abcdefghijklmnop", "my nas"}) {
        Type(page->GetHostNameField(), name);
        std::vector<wxString> messages;
        ModalAnswerer answerer;
        // Queues an Ok answer for the refusal's message box and records its text.
        ExpectMessageBox(answerer, messages);
        Click(page, Page::ID_Next);
        EXPECT_EQ(messages.size(), 1u) << name;
        EXPECT_TRUE(page->IsShown()) << name;
        EXPECT_EQ(controller->editDevice->hostName, "EditName");
        EXPECT_EQ(controller->editDevice->GetTZCity(), "before");
    }
}

TEST_F(GeneralPageTest, SelectsTheComputersZone)
{
    // TZ is saved and restored at the end because setenv changes it for the whole process.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Asia/Kathmandu", 1);
    // tzset makes the C library re-read TZ before the page asks for the local zone.
    tzset();
    // Row 0 is selected first so the assertion proves the selection actually moved.
    Select(0);
    page->SelectLocalTimeZone();
    EXPECT_EQ(page->GetTimeZoneText(), "(GMT+05:45) Kathmandu");
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The Confirm page shows the zone selected in this page's list, so the
// default path selects the computer's zone there, whatever was chosen before.
TEST_F(GeneralPageTest, TheDefaultPathSelectsTheComputersZoneHere)
{
    // This row differs from the computer's zone, so the default path has to replace it.
    Select(0);
    page->Hide();
    LodestarInitWiz_WizType* type = main->wizTypePage;
    type->Show();
    Choose(type->GetDefaultRadio());
    Click(type, Page::ID_Next);
    // The expected row is computed on this machine, so the test holds under any local zone.
    const int local = FindLocalTimeZoneRow();
    EXPECT_EQ(page->GetTimeZoneRow(), local);
    EXPECT_EQ(controller->editDevice->GetTZCity(), TimeZoneTable[local].displayName);
    // Cancelling every shown page ends the run the default path started, so no page stays up after
    // the test.
    wxCommandEvent cancel;
    for (Page* shown : ShownPages())
        shown->OnCancel(cancel);
}

TEST_F(GeneralPageTest, FieldsStandClearOfTheirLabels)
{
    const int hostRight = page->GetHostNameField()->GetPosition().x;
    EXPECT_EQ(hostRight, page->GetTimeZoneList()->GetPosition().x);
    for (wxWindow* child : page->GetChildren()) {
        auto* label = dynamic_cast<wxStaticText*>(child);
        if (label && (label->GetLabel() == "Server Name:" || label->GetLabel() == "Timezone:")) {
            EXPECT_LE(label->GetRect().GetRight() + 10, hostRight);
        }
    }
}

} // namespace
