/*
 * Tests the configuration dialog in two ways: how it maps a device's zone text to a row of the
 * time zone table, and its Apply path, run against a fake settings port. Each fixture test sets up
 * a device in FakeSettingsPort. It then runs the dialog modally, and ModalAnswerer plays the
 * scripted steps on it. Afterwards the test checks the login prompts, the send and refresh counts,
 * and the edit copy of the device. A message box a test expects is queued with ExpectMessage
 * before Run, because the answerer hands out its queued handlers to dialogs in the order they
 * appear.
 */
#include "shell/Lodestar_ConfigDlg.h"

#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/TimeZoneTable.h"
#include "shell/SettingsPort.h"
#include "tests/shell/GuiTest.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <set>

namespace {

// Scans TimeZoneTable up to the first row with an empty display name. Returns the index of the
// first row whose offset text equals the argument, or -1 when no row matches.
int FirstRowOf(const char* offsetText)
{
    for (size_t row = 0; TimeZoneTable[row].displayName[0]; ++row) {
        if (wxString(TimeZoneTable[row].offsetText) == offsetText)
            return static_cast<int>(row);
    }
    return -1;
}

// Uses the same scan but keeps overwriting the result, so it gives the last matching row. The
// cases use it where "+0515" is expected to land on the last "+0500" row.
int LastRowOf(const char* offsetText)
{
    int last = -1;
    for (size_t row = 0; TimeZoneTable[row].displayName[0]; ++row) {
        if (wxString(TimeZoneTable[row].offsetText) == offsetText)
            last = static_cast<int>(row);
    }
    return last;
}

// Matches the whole display name exactly and returns the first such row, or -1.
int RowNamed(const char* displayName)
{
    for (int row = 0; TimeZoneTable[row].displayName[0]; ++row) {
        if (wxString(TimeZoneTable[row].displayName) == displayName)
            return row;
    }
    return -1;
}

// Matches a substring, so a city inside a comma-separated display name such as "Buenos Aires"
// finds its row.
int RowListing(const char* city)
{
    for (int row = 0; TimeZoneTable[row].displayName[0]; ++row) {
        if (wxString(TimeZoneTable[row].displayName).Contains(city))
            return row;
    }
    return -1;
}

// Covers offset texts, a display name, a text matching no display name ("Newfoundland", expected
// on the first "-0330" row), "Europe/"-style names and an abbreviation. Per these cases, unknown,
// empty and "+1400" texts fall on the last zone, while "-1300" falls on row 0.
TEST(ConfigDlgZones, DeviceZoneTextToRow)
{
    // This is the index of the last entry in TimeZoneEntryTexts(), the row the cases expect for
    // any text that cannot be placed.
    const int lastZone = static_cast<int>(TimeZoneEntryTexts().size()) - 1;
    struct Case {
        const char* text;
        int row;
    } const cases[] = {
        {"+0800", FirstRowOf("+0800")},
        {"-0330", FirstRowOf("-0330")},
        {"+0515", LastRowOf("+0500")},
        {"Eniwetok,Kwajalein", 0},
        {"Newfoundland", FirstRowOf("-0330")},
        {"Europe/Minsk", RowNamed("Minsk")},
        {"CET", RowNamed("Brussels,Copenhagen,Madrid,Paris")},
        {"Europe/Berlin", RowNamed("Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna")},
        {"America/Buenos_Aires", RowListing("Buenos Aires")},
        {"Europe/Atlantis", lastZone},
        {"", lastZone},
        {"nowhere", lastZone},
        {"+1400", lastZone},
        {"-1300", 0},
    };
    // Streaming the case text into the failure output shows which input gave the wrong row.
    for (const Case& c : cases)
        EXPECT_EQ(Lodestar_ConfigDlg::ZoneTextToRow(c.text), c.row) << c.text;
}

// Plays the controller: a current device, its edit copy, the addresses the
// PC reaches, and a record of what was sent.
class FakeSettingsPort : public SettingsPort {
public:
    NAS* CurrentDevice() override { return &current; }
    NAS& EditDevice() override { return edit; }
    // The dialog edits only this copy, so current stays as loaded until a send succeeds.
    void SnapshotCurrent() override { edit = current; }
    // An address counts as reachable only when it is in the set exactly as given.
    bool IsReachable(const wxString& address) const override { return reachable.count(address) > 0; }
    // Every attempt is counted, including failing ones, so the tests can tell "tried and failed"
    // apart from "never tried".
    bool SendConfiguration() override
    {
        ++sends;
        return sendable;
    }
    void RefreshMainWindow() override { ++refreshes; }

    NAS current;
    NAS edit;
    std::set<wxString> reachable;
    // False plays a request the controller could not build.
    bool sendable = true;
    int sends = 0;
    int refreshes = 0;
};

class ConfigDlgTest : public GuiTest {
protected:
    // When GuiTest reports the test as skipped, no device is loaded.
    void SetUp() override
    {
        GuiTest::SetUp();
        if (IsSkipped())
            return;
        NAS& device = port.current;
        device.hostName = "MyNAS";
        device.ip1 = "192.168.1.10";
        device.mask1 = "255.255.255.0";
        device.gateway1 = "192.168.1.1";
        device.dns1 = "8.8.8.8";
        // The dialog is expected to preselect the first "+0800" row for this zone.
        device.SetTZCity("+0800");
        // Only the first port's address is reachable, so the dialog should edit port 1.
        port.reachable = {"192.168.1.10"};
    }

    // Runs the dialog loaded from the current device; steps act on it. The
    // administrator login answers with accept.
    int Run(const std::function<void(Lodestar_ConfigDlg&)>& steps)
    {
        // The steps run on the first modal dialog. The reference cast throws std::bad_cast if a
        // dialog of another type comes first.
        answerer.First([steps](wxDialog& d) { steps(dynamic_cast<Lodestar_ConfigDlg&>(d)); });
        // Each login prompt is recorded by value and given a fixed password. The prompt is then
        // accepted or cancelled according to acceptLogin.
        Lodestar_ConfigDlg dialog(nullptr, port, [this](LoginPrompt& prompt) {
            prompts.push_back(prompt);
            prompt.password = "adminpw";
            return acceptLogin;
        });
        // "stale" survives only if ShowForCurrentDevice does not snapshot the current device. The
        // cancelled-login test relies on finding "MyNAS" here.
        port.edit.hostName = "stale";
        return dialog.ShowForCurrentDevice();
    }

    // The next message box is noted and closed (the generic box announces
    // itself twice to the modal hooks).
    void ExpectMessage()
    {
        answerer.Then([this](wxDialog& d) {
            auto* box = dynamic_cast<wxMessageDialogBase*>(&d);
            // A dialog that is not a message box is recorded as "?", so it shows up as a mismatch
            // in the message comparison.
            messages.push_back(box ? box->GetMessage() : wxString("?"));
            d.EndModal(wxID_OK);
        });
        answerer.Then([](wxDialog&) {});
    }

    // Expects id to name a wxTextCtrl inside the dialog.
    static wxTextCtrl& Field(wxDialog& d, int id) { return *dynamic_cast<wxTextCtrl*>(d.FindWindow(id)); }
    static bool Enabled(wxDialog& d, int id) { return d.FindWindow(id)->IsEnabled(); }
    // Sends the button event to the control's own handler, as a click would, without needing real
    // input.
    static void Press(wxDialog& d, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(d.FindWindow(id));
        d.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    // Sets the value before sending the event, with an int of 1, so a handler that reads either
    // the control or the event sees the button as selected.
    static void Choose(wxDialog& d, int id)
    {
        auto* radio = dynamic_cast<wxRadioButton*>(d.FindWindow(id));
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }

    FakeSettingsPort port;
    ModalAnswerer answerer;
    std::vector<wxString> messages;
    std::vector<LoginPrompt> prompts;
    bool acceptLogin = true;
};

// The device is in manual mode, so the IP field is enabled and the DHCP-DNS choice is disabled.
// Apply should then ask for the administrator once, send once, refresh once and mark the device as
// configuring.
TEST_F(ConfigDlgTest, ManualSettingsAreCheckedLoggedInAndSent)
{
    const int result = Run([](Lodestar_ConfigDlg& d) {
        EXPECT_EQ(Field(d, Lodestar_ConfigDlg::IPId).GetValue(), "192.168.1.10");
        EXPECT_TRUE(Enabled(d, Lodestar_ConfigDlg::IPId));
        EXPECT_FALSE(Enabled(d, Lodestar_ConfigDlg::DhcpDNSId));
        EXPECT_EQ(d.TimeZoneChoice()->GetSelection(), FirstRowOf("+0800"));
        Field(d, Lodestar_ConfigDlg::DNS2Id).SetValue("1.1.1.1");
        Field(d, Lodestar_ConfigDlg::ServerNameId).SetValue("Renamed-2");
        Press(d, Lodestar_ConfigDlg::ApplyId);
    });
    // After a successful Apply, ShowForCurrentDevice returns 0.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(prompts.size(), 1u);
    // These are the same flags that the administrator test in the login dialog tests shows with a
    // preset, locked user.
    EXPECT_EQ(prompts[0].flags, 0x13);
    EXPECT_EQ(prompts[0].user, "admin");
    EXPECT_FALSE(prompts[0].offersRemember);
    EXPECT_FALSE(prompts[0].offersGuest);
    EXPECT_EQ(port.sends, 1);
    EXPECT_EQ(port.refreshes, 1);
    EXPECT_EQ(port.current.status, NAS_CONFIGURING);
    const NAS& edit = port.edit;
    EXPECT_EQ(edit.hostName, "Renamed-2");
    EXPECT_EQ(edit.ip1, "192.168.1.10");
    EXPECT_EQ(edit.lan1Dhcp, 0);
    EXPECT_EQ(edit.dnsFromDhcp, 0);
    EXPECT_EQ(edit.dns2, "1.1.1.1");
    // The password typed at the login prompt ends up in the edit copy that is sent.
    EXPECT_EQ(edit.GetLoginPassword(), "adminpw");
    EXPECT_EQ(edit.GetTZValue(), "+0800");
    // Only the lengths are checked, because the date and time come from the clock when the request
    // is made.
    EXPECT_EQ(edit.GetCurDate().length(), 10u);
    EXPECT_EQ(edit.GetCurTime().length(), 8u);
}

TEST_F(ConfigDlgTest, ARequestThatCannotBeBuiltIsReportedAndTheDialogStaysOpen)
{
    // The port refuses to build the request, so the dialog must report it rather than wait for an
    // answer.
    port.sendable = false;
    port.current.SetKey("");
    ExpectMessage();
    const int result = Run([](Lodestar_ConfigDlg& d) {
        Field(d, Lodestar_ConfigDlg::ServerNameId).SetValue("Renamed");
        Press(d, Lodestar_ConfigDlg::ApplyId);
        // After the failed send the dialog is still modal and keeps the typed entry, so the test
        // closes it with 1 itself.
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(Field(d, Lodestar_ConfigDlg::ServerNameId).GetValue(), "Renamed");
        d.EndModal(1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(port.sends, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Nothing was sent to the device")) << messages[0];
    EXPECT_NE(port.current.status, NAS_CONFIGURING) << "no answer will come to end \"Configuring\"";
    EXPECT_EQ(port.refreshes, 0);
}

// Each case changes one field from the SetUp device and presses Apply. The dialog must show the
// named message and stay open.
TEST_F(ConfigDlgTest, ARefusedFieldIsReportedAndNothingIsAskedOrSent)
{
    struct Case {
        int field;
        const char* value;
        const char* message;
    } const cases[] = {
        {Lodestar_ConfigDlg::GatewayId, "192.168.2.1", "Incorrect Gateway setting."},
        {Lodestar_ConfigDlg::DNS1Id, "", "Please enter Primary DNS."},
        {Lodestar_ConfigDlg::DNS2Id, "8.8.4", "Incorrect Secondary DNS setting."},
    };
    for (const Case& c : cases) {
        ExpectMessage();
        // Each Run builds a fresh dialog, while port, messages and prompts carry over, so the
        // three messages accumulate in order.
        const int result = Run([&](Lodestar_ConfigDlg& d) {
            Field(d, c.field).SetValue(c.value);
            Press(d, Lodestar_ConfigDlg::ApplyId);
            EXPECT_TRUE(d.IsModal()) << c.message;
            d.EndModal(7);
        });
        EXPECT_EQ(result, 7);
    }
    EXPECT_EQ(messages, (std::vector<wxString>{"Incorrect Gateway setting.", "Please enter Primary DNS.",
                                               "Incorrect Secondary DNS setting."}));
    // No prompt means validation stopped each case before the administrator login was asked for.
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(port.sends, 0);
}

TEST_F(ConfigDlgTest, PPPoEPasswordsMustMatch)
{
    port.current.pppoeEnable = 1;
    port.current.SetPPPoEUser(wxString("dsl"));
    port.current.SetPPPoEPassword(wxString("pw"));
    ExpectMessage();
    Run([](Lodestar_ConfigDlg& d) {
        // The verify field is loaded with the stored PPPoE password.
        EXPECT_EQ(Field(d, Lodestar_ConfigDlg::PPPoEVerifyId).GetValue(), "pw");
        // "pW" differs from "pw" only in case, so this checks that the match is case-sensitive.
        Field(d, Lodestar_ConfigDlg::PPPoEVerifyId).SetValue("pW");
        Press(d, Lodestar_ConfigDlg::ApplyId);
        d.EndModal(1);
    });
    EXPECT_EQ(messages, std::vector<wxString>{"The password verification failed, please re-enter the password."});
    EXPECT_EQ(port.sends, 0);
}

// A TAB or line break would add a field of its own to the settings request:
// it is refused when Apply is pressed, before the administrator is asked for.
TEST_F(ConfigDlgTest, EntriesThatWouldSplitTheirFieldAreRefusedAtOnce)
{
    port.current.pppoeEnable = 1;
    port.current.SetPPPoEUser(wxString("dsl"));
    port.current.SetPPPoEPassword(wxString("pw"));
    // fields lists every field that receives the value. The password case fills both password and
    // verify, so a mismatch cannot be the reason for the refusal.
    struct Case {
        std::vector<int> fields;
        const char* value;
        const char* message;
    } const cases[] = {
        {{Lodestar_ConfigDlg::PPPoEUserId}, "dsl\tPASS:x",
         "The user name must not contain a TAB, a line break or another control character."},
        {{Lodestar_ConfigDlg::PPPoEPasswordId, Lodestar_ConfigDlg::PPPoEVerifyId}, "pw\n",
         "The password must not contain a TAB, a line break or another control character."},
        {{Lodestar_ConfigDlg::ServerNameId}, "MyNAS\t",
         "All characters must be \n composed of [A-Z, a-z, 0-9,-]."},
    };
    for (const Case& c : cases) {
        ExpectMessage();
        const int result = Run([&](Lodestar_ConfigDlg& d) {
            for (int field : c.fields)
                Field(d, field).SetValue(c.value);
            Press(d, Lodestar_ConfigDlg::ApplyId);
            EXPECT_TRUE(d.IsModal()) << c.message;
            d.EndModal(7);
        });
        EXPECT_EQ(result, 7);
    }
    EXPECT_EQ(messages, (std::vector<wxString>{cases[0].message, cases[1].message, cases[2].message}));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(port.sends, 0);
}

// The login is cancelled. The dialog must stay open with the typed name, the edit copy must keep
// the snapshot's name, and nothing may be sent.
TEST_F(ConfigDlgTest, ACancelledLoginWritesAndSendsNothing)
{
    acceptLogin = false;
    Run([](Lodestar_ConfigDlg& d) {
        Field(d, Lodestar_ConfigDlg::ServerNameId).SetValue("Other");
        Press(d, Lodestar_ConfigDlg::ApplyId);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(Field(d, Lodestar_ConfigDlg::ServerNameId).GetValue(), "Other");
        d.EndModal(1);
    });
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(port.edit.hostName, "MyNAS");
    EXPECT_EQ(port.sends, 0);
}

// Port 1 has no address and only port 2's address is reachable, so the dialog should load and edit
// port 2.
TEST_F(ConfigDlgTest, TheSecondPortIsEditedWhenOnlyItIsReachable)
{
    NAS& device = port.current;
    device.deviceNum = 2;
    device.ip1 = "0.0.0.0";
    device.SetIP2Addr(InetAddr("10.0.0.5"));
    device.SetMask2Addr(InetAddr("255.255.255.0"));
    device.SetGateway2Addr(InetAddr("10.0.0.1"));
    device.lan2Dhcp = 1;
    device.dnsFromDhcp = 1;
    port.reachable = {"10.0.0.5"};
    Run([](Lodestar_ConfigDlg& d) {
        EXPECT_EQ(Field(d, Lodestar_ConfigDlg::IPId).GetValue(), "10.0.0.5");
        // With the port on DHCP, its address and DNS fields are disabled until Manual is chosen.
        EXPECT_FALSE(Enabled(d, Lodestar_ConfigDlg::IPId));
        EXPECT_FALSE(Enabled(d, Lodestar_ConfigDlg::DNS1Id));
        Choose(d, Lodestar_ConfigDlg::ManualIPId);
        EXPECT_TRUE(Enabled(d, Lodestar_ConfigDlg::DNS1Id));
        Field(d, Lodestar_ConfigDlg::IPId).SetValue("10.0.0.6");
        Press(d, Lodestar_ConfigDlg::ApplyId);
    });
    EXPECT_EQ(port.sends, 1);
    // Apply writes only port 2's fields, and port 1's address stays as it was.
    EXPECT_EQ(port.edit.GetIP2(), "10.0.0.6");
    EXPECT_EQ(port.edit.lan2Dhcp, 0);
    EXPECT_EQ(port.edit.ip1, "0.0.0.0");
}

} // namespace
