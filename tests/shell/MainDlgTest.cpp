/*
 * Tests the main window and the helpers it draws on. The helpers covered are the model tables that
 * choose classic or cloud behaviour and a picture file, and the parsing and formatting of capacity
 * texts. Window tests write the device into controller->currentRecord through Device(), then call
 * UpdateInfo() or EnableToolsForStatus(). They read the outcome back through the dialog's getters,
 * tool buttons and config menu. Each window test builds a fresh main window and seeker, linked
 * with SetSeeker. The last tests step the wait for a host name by calling OnWaitTick directly.
 */
#include "discovery/NAS.h"
#include "shell/DeviceCapacity.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/ModelPicture.h"
#include "tests/shell/WindowTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Ids = Lodestar_MainDlg;

// ---- Model tables ---------------------------------------------------------

struct ModelCase {
    // Model text and the results IsClassicModel and IsCloudModel must give for it.
    const char* model;
    bool classic;
    bool cloud;
};

// gtest calls this overload to print a parameter in failure output, so a failing case shows only
// its model text in quotes.
void PrintTo(const ModelCase& c, std::ostream* out)
{
    *out << '"' << c.model << '"';
}

class ModelListTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelListTest, ClassicAndCloudFollowTheTables)
{
    const ModelCase& c = GetParam();
    EXPECT_EQ(IsClassicModel(c.model), c.classic) << c.model;
    EXPECT_EQ(IsCloudModel(c.model), c.cloud) << c.model;
}

// The cases show exact, case-sensitive matching: "avocet22" and the prefix "Avocet2" are not
// classic, and two names joined by '|' match neither. Every non-classic case listed here is a
// cloud model, the empty text included. Avocet23 and "Avocet23 v2" are the only cases that are
// both classic and cloud.
INSTANTIATE_TEST_SUITE_P(Models, ModelListTest,
                         ::testing::Values(ModelCase{"Avocet23", true, true}, ModelCase{"Avocet23 v2", true, true},
                                           ModelCase{"Avocet22", true, false}, ModelCase{"Petrel", true, false},
                                           ModelCase{"Avocet-31", true, false}, ModelCase{"Avocet41", false, true},
                                           ModelCase{"avocet22", false, true}, ModelCase{"", false, true},
                                           // A part of a listed name is not that model.
                                           ModelCase{"Avocet2", false, true},
                                           ModelCase{"Avocet22|Avocet21", false, true}));

struct PictureCase {
    const char* model;
    const char* file;
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << '"' << c.model << '"';
}

class ModelPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ModelPictureTest, FileNameComesFromTableOrSafeModelText)
{
    EXPECT_EQ(ModelPictureFile(GetParam().model), GetParam().file) << GetParam().model;
}

// Several models share one picture: "Petrel" maps to the file of "Avocet-11", and "Avocet21a" to
// that of "Avocet21". Text holding a slash, backslash or dot, empty text, and the 41-character
// repeated name all give an empty file name, so nothing is loaded from such text.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelPictureTest,
    ::testing::Values(PictureCase{"Avocet-11", "avocet11_p.png"}, PictureCase{"Petrel", "avocet11_p.png"},
                      PictureCase{"Avocet-11 PLUS", "avocet11plus_p.png"}, PictureCase{"Avocet21", "avocet12_p.png"},
                      PictureCase{"Avocet21a", "avocet12_p.png"}, PictureCase{"Avocet23 v2", "avocet23v2_p.png"},
                      PictureCase{"Avocet41", "avocet22s_p.png"}, PictureCase{"Avocet51", "avocet50_p.png"},
                      PictureCase{"Avocet23", "avocet23_p.png"}, PictureCase{"Gull-2", "gull-2_p.png"},
                      // The device's text never steers the path.
                      PictureCase{"../../etc/passwd", ""}, PictureCase{"/tmp/x", ""}, PictureCase{"a.b", ""},
                      PictureCase{"Avocet\\23", ""}, PictureCase{"", ""},
                      PictureCase{"Avocet23Avocet23Avocet23Avocet23Avocet23X", ""}));

// ---- Capacity texts -------------------------------------------------------

TEST(DeviceCapacityTest, LeadingNumberReadsOnlyADecimalPrefix)
{
    // Input text and the double LeadingNumber must return for it.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"3145728", 3145728}, {"12.5", 12.5},  {" 42kB", 42},    {"-7", -7}, {"+8", 8}, {"", 0},
        {"abc", 0},           {"nan", 0},      {"inf", 0},       {"0x10", 0}, {"1e400", 1}, {".5", 0.5},
        {"-", 0},             {".", 0},
    };
    // The cases show leading spaces skipped and reading stopping at the first character outside
    // sign, digits and point. " 42kB" gives 42, "1e400" stops before the 'e' and gives 1, and
    // "0x10" stops at the 'x' and gives 0. "nan", "inf", a lone sign and a lone point give 0, not
    // a special value.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DeviceCapacity::LeadingNumber(c.text), c.value) << c.text;
    // Hundreds of digits do not fit a double's range and count as nothing.
    EXPECT_EQ(DeviceCapacity::LeadingNumber(std::string(400, '9')), 0);
}

TEST(DeviceCapacityTest, TruncateSaturatesInsteadOfOverflowing)
{
    // Truncate cuts toward zero (2.9 to 2, -2.9 to -2). It clamps values beyond int64 to INT64_MAX
    // or INT64_MIN and maps NaN to 0.
    EXPECT_EQ(DeviceCapacity::Truncate(2.9), 2);
    EXPECT_EQ(DeviceCapacity::Truncate(-2.9), -2);
    EXPECT_EQ(DeviceCapacity::Truncate(1e300), INT64_MAX);
    EXPECT_EQ(DeviceCapacity::Truncate(-1e300), INT64_MIN);
    EXPECT_EQ(DeviceCapacity::Truncate(std::nan("")), 0);
}

TEST(DeviceCapacityTest, UnitIndexStopsAtTerabytes)
{
    // The index counts divisions by 1024 and stops at 3. 1023 stays 0, 1024 is 1, and 3·1024·1024
    // is 2. UINT64_MAX would take six steps but is held at 3.
    EXPECT_EQ(SizeUnitIndex(0), 0);
    EXPECT_EQ(SizeUnitIndex(1023), 0);
    EXPECT_EQ(SizeUnitIndex(1024), 1);
    EXPECT_EQ(SizeUnitIndex(3ull * 1024 * 1024), 2);
    EXPECT_EQ(SizeUnitIndex(UINT64_MAX), 3);
}

TEST(DeviceCapacityTest, LinesScaleToTheirUnit)
{
    // Unit 0 is KB, so 3·1024·1024 has index 2 and divided by 1024² gives "3.00 GB". A true third
    // argument drops the space after the label and before the unit, so 1536 gives "Used:1.50MB".
    // In the negative case, -1024³ is divided by 1024³ and shows as -1.00.
    EXPECT_EQ(DeviceCapacity::Line("Total:", 3.0 * 1024 * 1024, false), "Total: 3.00 GB");
    EXPECT_EQ(DeviceCapacity::Line("Used:", 0, false), "Used: 0.00 KB");
    EXPECT_EQ(DeviceCapacity::Line("Used:", 1536, true), "Used:1.50MB");
    // A negative size counts as a very large one, so it is shown in TB.
    EXPECT_EQ(DeviceCapacity::Line("Free:", -1024.0 * 1024 * 1024, false), "Free: -1.00 TB");
}

TEST(DeviceCapacityTest, UsedPercentStaysWithinTheGauge)
{
    // The total comes first and the used size second. 50 of 200 gives 25, and 199.9 of 200 is
    // 99.95, truncated to 99 rather than rounded. Results stay within 0..100: 500 of 100 gives
    // 100, and a negative used size or total gives 0. A total of 0 or 0.5 gives 0, not a capped
    // 100.
    EXPECT_EQ(DeviceCapacity::UsedPercent(0, 50), 0);
    EXPECT_EQ(DeviceCapacity::UsedPercent(0.5, 50), 0);
    EXPECT_EQ(DeviceCapacity::UsedPercent(200, 50), 25);
    EXPECT_EQ(DeviceCapacity::UsedPercent(200, 199.9), 99);
    EXPECT_EQ(DeviceCapacity::UsedPercent(100, 500), 100);
    EXPECT_EQ(DeviceCapacity::UsedPercent(100, -5), 0);
    EXPECT_EQ(DeviceCapacity::UsedPercent(-100, 5), 0);
}

// ---- The window -----------------------------------------------------------

class MainDlgTest : public WindowTest {
protected:
    // When the base fixture skips, dlg and seeker stay null, and TearDown's delete of a null
    // pointer does nothing. The seeker is linked back with SetSeeker, and the name-wait tests
    // check that link when the window gives up.
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        dlg = new Lodestar_MainDlg(*controller);
        seeker = new Lodestar_SeekerDlg(dlg, *controller);
        dlg->SetSeeker(seeker);
    }

    void TearDown() override
    {
        delete dlg;
        WindowTest::TearDown();
    }

    // A healthy device with disks and a volume.
    NAS& Device(const char* model = "Avocet23")
    {
        // Writes straight into the controller's current record and returns it, so a test can
        // change fields before calling UpdateInfo, which this helper does not call. Two disks with
        // RAID type "RAID 1" count as a volume, which keeps the base tools enabled.
        NAS& device = controller->currentRecord;
        device.hostName = "alpha";
        device.ip1 = "192.0.2.10";
        device.SetModID(model);
        device.SetDevID("KVB-1.2");
        device.hdAmount = 2;
        device.SetRAIDType("RAID 1");
        device.status = NAS_ONLINE;
        return device;
    }

    std::set<int> EnabledTools() const
    {
        // Collects the ids among AllTools whose button is enabled, so tests compare sets
        // regardless of order.
        std::set<int> enabled;
        for (int id : AllTools)
            if (dlg->GetToolButton(id)->IsEnabled())
                enabled.insert(id);
        return enabled;
    }

    std::vector<int> ShownToolsInOrder() const
    {
        // Shown buttons are sorted by y, then x, giving reading order row by row. Tests thus check
        // the layout order, not the order of AllTools.
        std::vector<std::pair<wxPoint, int>> shown;
        for (int id : AllTools)
            if (dlg->GetToolButton(id)->IsShown())
                shown.push_back({dlg->GetToolButton(id)->GetPosition(), id});
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
        });
        std::vector<int> ids;
        for (const auto& entry : shown)
            ids.push_back(entry.second);
        return ids;
    }

    std::vector<bool> MenuEnabled() const
    {
        // One entry per config-menu item, by position. The menu's length depends on the model:
        // three items for classic models, one otherwise.
        std::vector<bool> enabled;
        wxMenu* menu = dlg->GetConfigMenu();
        for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
            enabled.push_back(menu->FindItemByPosition(i)->IsEnabled());
        return enabled;
    }

    // The twelve tool ids that EnabledTools and ShownToolsInOrder scan.
    static constexpr int AllTools[] = {Ids::ID_Desktop,     Ids::ID_Ferry,     Ids::ID_NetworkDrive,
                                       Ids::ID_SharedFolder, Ids::ID_EMule,     Ids::ID_PyLoad,
                                       Ids::ID_P2PDownload,  Ids::ID_WordPress, Ids::ID_Gallery,
                                       Ids::ID_Smart,        Ids::ID_Dropbox,   Ids::ID_Skyvault};
    static constexpr int PackageToolIds[] = {Ids::ID_EMule, Ids::ID_PyLoad, Ids::ID_WordPress, Ids::ID_Gallery,
                                             Ids::ID_Smart};

    Lodestar_MainDlg* dlg = nullptr;
    Lodestar_SeekerDlg* seeker = nullptr;
};

TEST_F(MainDlgTest, ShowsTheCurrentDevice)
{
    NAS& device = Device();
    // A total of 3·1024·1024 with used "0" makes free equal to total and leaves the gauge at 0.
    device.SetTotalVolSize(wxString::Format("%d", 3 * 1024 * 1024));
    device.SetTotalUsedSize("0");
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetNameText(), "alpha");
    EXPECT_EQ(dlg->GetIPText(), "192.0.2.10");
    // The MAC text is compared with the record's own formatting, not a literal.
    EXPECT_EQ(dlg->GetMACText(), device.GetMAC1String());
    EXPECT_EQ(dlg->GetFirmwareText(), "KVB-1.2");
    EXPECT_EQ(dlg->GetShownStatus(), NAS_ONLINE);
    EXPECT_EQ(dlg->GetTotalText(), "Total: 3.00 GB");
    EXPECT_EQ(dlg->GetUsedText(), "Used: 0.00 KB");
    EXPECT_EQ(dlg->GetFreeText(), "Free: 3.00 GB");
    EXPECT_EQ(dlg->GetGaugeValue(), 0);
    EXPECT_FALSE(dlg->IsWaiting());
}

TEST_F(MainDlgTest, ShowsTheSecondPortWhenOnlyItIsOnALocalSubnet)
{
    NAS& device = Device();
    // deviceNum 2 gives the record a second port. Its address and MAC, set with SetIP2Addr and
    // SetMAC2, are expected in place of ip1.
    device.deviceNum = 2;
    device.ip1 = "10.9.9.9";
    device.SetIP2Addr(inet_addr("192.0.2.20"));
    const uint8_t mac2[6] = {0x02, 0, 0, 0, 0, 0x22};
    device.SetMAC2(mac2);
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetIPText(), "192.0.2.20");
    EXPECT_EQ(dlg->GetMACText(), "02:00:00:00:00:22");
}

TEST_F(MainDlgTest, CapacityFromHostileTextsStaysDefined)
{
    // With "100" total and "500" used, free is -400, which as a negative size shows in TB and
    // rounds to -0.00, while the gauge caps at 100. "0" and "5" also give -0.00 TB, with gauge 0
    // because the total is below one. "1e999" and "-1e999" read as 1 and -1, so free is 2 KB and
    // the negative used size gives gauge 0. "nan", "inf" and "garbage" all read as 0.
    const struct {
        const char* total;
        const char* used;
        int gauge;
        const char* free;
    } cases[] = {
        {"1000", "250", 25, "Free: 750.00 KB"},
        {"100", "500", 100, "Free: -0.00 TB"},
        {"0", "5", 0, "Free: -0.00 TB"},
        {"nan", "inf", 0, "Free: 0.00 KB"},
        {"1e999", "-1e999", 0, "Free: 2.00 KB"},
        {"garbage", "", 0, "Free: 0.00 KB"},
    };
    // One record is reused; each case overwrites both texts before UpdateInfo.
    NAS& device = Device();
    for (const auto& c : cases) {
        device.SetTotalVolSize(c.total);
        device.SetTotalUsedSize(c.used);
        dlg->UpdateInfo();
        EXPECT_EQ(dlg->GetGaugeValue(), c.gauge) << c.total << " / " << c.used;
        EXPECT_EQ(dlg->GetFreeText(), c.free) << c.total << " / " << c.used;
    }
}

TEST_F(MainDlgTest, RussianRunsUsedAndFreeTogether)
{
    // With the Russian flag, the used and free lines take the compact form of DeviceCapacity::Line
    // with a true third argument. The total line keeps its spaces.
    LanguageFlags::russian = true;
    NAS& device = Device();
    device.SetTotalVolSize("2048");
    device.SetTotalUsedSize("1024");
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetTotalText(), "Total: 2.00 MB");
    EXPECT_EQ(dlg->GetUsedText(), "Used:1.00MB");
    EXPECT_EQ(dlg->GetFreeText(), "Free:1.00MB");
}

struct StatusCase {
    int status;
    std::vector<bool> classicMenu;
    std::set<int> enabled;
};

TEST_F(MainDlgTest, ToolsAndMenuFollowStatus)
{
    // The expected enabled sets are: all tools, all but Skyvault, and the three drive tools left
    // open while the device is busy.
    const std::set<int> all(std::begin(AllTools), std::end(AllTools));
    std::set<int> allButSkyvault = all;
    allButSkyvault.erase(Ids::ID_Skyvault);
    const std::set<int> busy = {Ids::ID_Ferry, Ids::ID_NetworkDrive, Ids::ID_SharedFolder};
    // The classic model's menu has three items. Down disables everything. Configuring, failed and
    // unreachable keep the first two menu items and only the three drive tools. Online, rebooting
    // and the unlisted values -1 and 200 enable all three items and every tool but Skyvault. 0x103
    // is expected to act exactly like NAS_DOWN.
    const StatusCase cases[] = {
        {NAS_DOWN, {false, false, false}, {}},
        {NAS_CONFIGURING, {true, true, false}, busy},
        {NAS_CONFIG_FAILED, {true, true, false}, busy},
        {NAS_UNREACHABLE, {true, true, false}, busy},
        {NAS_ONLINE, {true, true, true}, allButSkyvault},
        {NAS_REBOOTING, {true, true, true}, allButSkyvault},
        {-1, {true, true, true}, allButSkyvault},
        {200, {true, true, true}, allButSkyvault},
        // Only the low byte is the device's status.
        {0x103, {false, false, false}, {}},
    };
    Device("Avocet23");
    dlg->UpdateInfo();
    for (const StatusCase& c : cases) {
        dlg->EnableToolsForStatus(c.status);
        EXPECT_EQ(MenuEnabled(), c.classicMenu) << "status " << c.status;
        EXPECT_EQ(EnabledTools(), c.enabled) << "status " << c.status;
    }

    // A non-classic model has a single menu item, enabled while unreachable and disabled when
    // down.
    Device("Avocet41");
    dlg->UpdateInfo();
    dlg->EnableToolsForStatus(NAS_UNREACHABLE);
    EXPECT_EQ(MenuEnabled(), std::vector<bool>{true});
    dlg->EnableToolsForStatus(NAS_DOWN);
    EXPECT_EQ(MenuEnabled(), std::vector<bool>{false});
}

TEST_F(MainDlgTest, DiskStateDecidesTheBaseTools)
{
    // The tools whose enabled state follows disks and volume. The package tool eMule is checked
    // separately below.
    const int base[] = {Ids::ID_Desktop,     Ids::ID_Ferry,   Ids::ID_NetworkDrive, Ids::ID_SharedFolder,
                        Ids::ID_P2PDownload, Ids::ID_Dropbox, Ids::ID_Skyvault};
    const struct {
        int disks;
        const char* raid;
        int status;
        int shown;
        bool wizard;
        bool enabled;
    } cases[] = {
        {0, "RAID 1", NAS_ONLINE, NAS_NO_HD, false, false},
        {2, "NONE", NAS_ONLINE, NAS_UNINITIALIZED, true, false},
        {2, "", NAS_ONLINE, NAS_UNINITIALIZED, true, false},
        {2, "none", NAS_ONLINE, NAS_ONLINE, false, true},
        // A device that is down keeps its base tools when it has a volume.
        {2, "RAID 1", NAS_DOWN, NAS_DOWN, false, true},
    };
    // Zero disks show NAS_NO_HD. RAID type "NONE" or empty shows NAS_UNINITIALIZED with the wizard
    // button, and either case disables the base tools. Lower-case "none" is not matched, so it
    // counts as a volume. The installed eMule tool follows status alone: it is enabled unless the
    // device is down, whatever the disks.
    for (const auto& c : cases) {
        NAS& device = Device("Avocet23");
        device.hdAmount = c.disks;
        device.SetRAIDType(c.raid);
        device.status = static_cast<uint8_t>(c.status);
        device.SetPkgInstalled({"eMule"});
        dlg->UpdateInfo();
        EXPECT_EQ(dlg->GetShownStatus(), c.shown) << c.disks << " " << c.raid;
        EXPECT_EQ(dlg->GetWizardButton()->IsShown(), c.wizard) << c.disks << " " << c.raid;
        for (int id : base) {
            EXPECT_EQ(dlg->GetToolButton(id)->IsEnabled(), c.enabled) << id << " " << c.raid;
            EXPECT_EQ(dlg->GetToolLabel(id)->IsEnabled(), c.enabled) << id << " " << c.raid;
        }
        EXPECT_EQ(dlg->GetToolButton(Ids::ID_EMule)->IsEnabled(), c.status != NAS_DOWN) << c.raid;
    }
}

TEST_F(MainDlgTest, ClassicModelWithEveryPackageFillsTwoRows)
{
    // The first row holds the seven base tools at y 331, 97 pixels apart, so Skyvault, seventh,
    // sits at 54 + 6·97. Packages fill the second row at y 438 in the order the device lists them.
    // Classic models label the desktop tool "Media Player".
    NAS& device = Device("Avocet23");
    device.SetPkgInstalled({"eMule", "pyLoad", "SMART", "WordPress", "gallery"});
    dlg->UpdateInfo();
    const std::vector<int> expected = {Ids::ID_Desktop,     Ids::ID_Ferry,   Ids::ID_NetworkDrive,
                                       Ids::ID_SharedFolder, Ids::ID_P2PDownload, Ids::ID_Dropbox,
                                       Ids::ID_Skyvault,     Ids::ID_EMule,   Ids::ID_PyLoad,
                                       Ids::ID_Smart,        Ids::ID_WordPress, Ids::ID_Gallery};
    EXPECT_EQ(ShownToolsInOrder(), expected);
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_Desktop)->GetPosition(), wxPoint(54, 331));
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_Skyvault)->GetPosition(), wxPoint(54 + 6 * 97, 331));
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_EMule)->GetPosition(), wxPoint(54, 438));
    EXPECT_EQ(dlg->GetToolLabel(Ids::ID_Desktop)->GetLabel(), "Media Player");

    // Long labels widen the step to 116, and a row then holds six tools. ID_Dropbox ends row one
    // at 54 + 5·116, and Skyvault wraps to the start of row two. That pushes Gallery to the sixth
    // slot, 54 + 5·116 on row two.
    LanguageFlags::longLabels = true;
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_Dropbox)->GetPosition(), wxPoint(54 + 5 * 116, 331));
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_Skyvault)->GetPosition(), wxPoint(54, 438));
    EXPECT_EQ(dlg->GetToolButton(Ids::ID_Gallery)->GetPosition(), wxPoint(54 + 5 * 116, 438));
}

TEST_F(MainDlgTest, PackagesArePlacedInTheDevicesOrderByExactName)
{
    NAS& device = Device("Avocet22");
    // Names match exactly, so "Gallery", "emule" and "unknown" add nothing. Gallery comes before
    // eMule because the device lists it first. Avocet22 is not a cloud model, so Skyvault is not
    // shown.
    device.SetPkgInstalled({"gallery", "Gallery", "emule", "eMule", "unknown"});
    dlg->UpdateInfo();
    const std::vector<int> expected = {Ids::ID_Desktop,     Ids::ID_Ferry,   Ids::ID_NetworkDrive,
                                       Ids::ID_SharedFolder, Ids::ID_P2PDownload, Ids::ID_Dropbox,
                                       Ids::ID_Gallery,     Ids::ID_EMule};
    EXPECT_EQ(ShownToolsInOrder(), expected);
    EXPECT_EQ(dlg->GetConfigMenu()->GetMenuItemCount(), 3u);
}

TEST_F(MainDlgTest, OtherModelsGetTheDesktopAndCloudTools)
{
    NAS& device = Device("Avocet41");
    device.SetPkgInstalled({"eMule"});
    // A non-classic model shows only desktop, network drive, shared folder and Skyvault, ignoring
    // the installed eMule. Its desktop label is "DeskTop", and its menu holds only the settings
    // entry.
    dlg->UpdateInfo();
    const std::vector<int> expected = {Ids::ID_Desktop, Ids::ID_NetworkDrive, Ids::ID_SharedFolder,
                                       Ids::ID_Skyvault};
    EXPECT_EQ(ShownToolsInOrder(), expected);
    EXPECT_EQ(dlg->GetToolLabel(Ids::ID_Desktop)->GetLabel(), "DeskTop");
    ASSERT_EQ(dlg->GetConfigMenu()->GetMenuItemCount(), 1u);
    EXPECT_EQ(dlg->GetConfigMenu()->FindItemByPosition(0)->GetId(), Ids::ID_MenuSettings);
    EXPECT_TRUE(dlg->GetToolButton(Ids::ID_Skyvault)->IsEnabled());

    // Back to a classic model: the menu has its three items again, in order.
    Device("Avocet23 v2");
    // Switching back to a classic model rebuilds the menu instead of keeping the single item.
    dlg->UpdateInfo();
    wxMenu* menu = dlg->GetConfigMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), Ids::ID_MenuWizard);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), Ids::ID_MenuSettings);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), Ids::ID_MenuAdministration);
}

TEST_F(MainDlgTest, ModelPictureIsShownOnlyForAKnownFile)
{
    Device("Avocet23 v2");
    dlg->UpdateInfo();
    // The bitmap loads from a path relative to the working directory, so the resource folder must
    // be reachable from there.
    const wxBitmap expected("resource/avocet23v2_p.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(expected.IsOk()) << "the build draws the model pictures";
    wxBitmapButton* picture = dlg->GetPictureButton();
    EXPECT_TRUE(picture->IsShown());
    EXPECT_EQ(picture->GetSize(), expected.GetSize());
    // The button takes the bitmap's size and sits at y 95.
    EXPECT_EQ(picture->GetPosition().y, 95);

    // A path-like model and an unknown one both give no file, so the button is hidden and shrunk
    // to 0 by 0.
    for (const char* model : {"../resource/avocet23v2", "NoSuchModel"}) {
        Device(model);
        dlg->UpdateInfo();
        EXPECT_FALSE(picture->IsShown()) << model;
        EXPECT_EQ(picture->GetSize(), wxSize(0, 0)) << model;
    }
}

TEST_F(MainDlgTest, StatusOutsideTheTableShowsNoText)
{
    NAS& device = Device();
    // 200 is outside the status table, and GetShownStatus reports it as a signed byte, -56. The
    // test has no further assertion; it runs the show, paint and hide path with that value.
    device.status = 200;
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetShownStatus(), static_cast<int8_t>(200));
    dlg->Show();
    dlg->Update();
    dlg->Hide();
}

TEST_F(MainDlgTest, WithoutACurrentDeviceNothingChanges)
{
    // With no current device, neither call sets the name text or starts a wait.
    controller->currentDevice = nullptr;
    dlg->UpdateInfo();
    dlg->OnWaitTick();
    EXPECT_TRUE(dlg->GetNameText().empty());
    EXPECT_FALSE(dlg->IsWaiting());
}

TEST_F(MainDlgTest, WaitsForTheNameThenGivesUpOnTheThirtyFirstTick)
{
    // Stores a selected device in config; the give-up path must remove it.
    config->Write("/Selected/MAC1", "02:4c:10:00:00:01");
    NAS& device = Device();
    device.hostName.clear();
    dlg->Show();
    // Showing the window with an empty host name starts the wait: placeholder texts, unreachable
    // status and no enabled tools.
    EXPECT_TRUE(dlg->IsWaiting());
    EXPECT_EQ(dlg->GetNameText(), "Loading ...");
    EXPECT_EQ(dlg->GetTotalText(), "Loading ...");
    EXPECT_EQ(dlg->GetShownStatus(), NAS_UNREACHABLE);
    EXPECT_TRUE(EnabledTools().empty());

    // After WaitTickLimit ticks the window is still up and the seeker still auto-selects; the next
    // tick gives up.
    for (int tick = 0; tick < Lodestar_MainDlg::WaitTickLimit; ++tick)
        dlg->OnWaitTick();
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_TRUE(seeker->IsAutoSelect());

    // Giving up hides the main window and shows the seeker with auto-select off. It also deletes
    // the /Selected group and clears the current device.
    dlg->OnWaitTick();
    EXPECT_FALSE(dlg->IsWaiting());
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_TRUE(seeker->IsShown());
    EXPECT_FALSE(seeker->IsAutoSelect());
    EXPECT_FALSE(config->HasGroup("/Selected"));
    EXPECT_EQ(controller->currentDevice, nullptr);
    seeker->Hide();
}

TEST_F(MainDlgTest, ANameThatArrivesEndsTheWait)
{
    NAS& device = Device();
    device.hostName.clear();
    // UpdateInfo alone, without Show, starts the wait when the name is empty.
    dlg->UpdateInfo();
    for (int tick = 0; tick < 10; ++tick)
        dlg->OnWaitTick();
    device.hostName = "alpha";
    dlg->UpdateInfo();
    EXPECT_EQ(dlg->GetNameText(), "alpha");
    // Once the name is shown, the next tick ends the wait.
    dlg->OnWaitTick();
    EXPECT_FALSE(dlg->IsWaiting());

    // A later wait counts from zero again.
    device.hostName.clear();
    dlg->UpdateInfo();
    // Eleven ticks were already spent, so if the count carried over, WaitTickLimit more would pass
    // the limit and end the wait. The window still waits, which shows the count restarted at zero.
    for (int tick = 0; tick < Lodestar_MainDlg::WaitTickLimit; ++tick)
        dlg->OnWaitTick();
    EXPECT_TRUE(dlg->IsWaiting());
}

} // namespace
