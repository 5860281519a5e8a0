/*
 * Tests the network-drive mapping dialog against a recording drive table, a temporary config
 * holding the mount login and a device with three shares. Two static helpers are checked on plain
 * strings first: which shares can be mapped and which letters already point at a share. The
 * fixture then runs the real dialog modally. Each step is queued on a modal answerer before the
 * dialog opens: the dialog's own steps go through First, and every message box it raises gets an
 * ExpectMessage entry. Results are read from the drive table's call log, the launcher's opened
 * folders and the captured message texts and styles.
 */
#include "shell/LodestarMapNetDriveDlg.h"

#include "RecordingLauncher.h"
#include "RecordingNetworkDrives.h"
#include "platform/ExecutableDir.h"
#include "shell/LanguageSetup.h"
#include "shell/LodestarConfig.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/LanguageGuard.h"
#include "tests/support/TempDir.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <memory>
#include <unistd.h>

namespace {

TEST(MapNetDriveShares, OnlySharesTheUserMayReadOrWrite)
{
    // Only "music" and "photo" survive: an empty permission, upper-case "RW", no comma, "w" alone
    // and a trailing third field are all rejected.
    const std::vector<wxString> shares = {"music,rw", "photo,r", "admin,", "video,RW", "bare", "backup,w", "docs,rw,x"};
    EXPECT_EQ(LodestarMapNetDriveDlg::MappableShares(shares), (wxArrayString{}) = wxSplit("music,photo", ','));
}

TEST(MapNetDriveShares, LettersOfExactlyTheShareOnThisHost)
{
    // The escape character '\0' turns escaping off, so the backslashes of the UNC paths stay in
    // the split entries.
    const wxArrayString entries = wxSplit(
        "Z: \\\\10.0.0.5\\music|Y: \\\\10.0.0.5\\music|X: \\\\10.0.0.5\\music\\sub|W: \\\\10.0.0.50\\music|"
        "V: \\\\10.0.0.6\\music|U:|T: \\\\10.0.0.5\\Music",
        '|', '\0');
    EXPECT_EQ(LodestarMapNetDriveDlg::MappedLetters(entries, "10.0.0.5", "music"), " Z Y");
    // "sub" finds nothing because the whole remainder after the host must equal the share name,
    // not its last part.
    EXPECT_EQ(LodestarMapNetDriveDlg::MappedLetters(entries, "10.0.0.5", "sub"), "");
    EXPECT_EQ(LodestarMapNetDriveDlg::MappedLetters(entries, "10.0.0.5", "photo"), "");
}

class MapNetDriveDlgTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // When the base fixture has skipped the test, nothing is built and the test bodies are not
        // expected to run.
        if (IsSkipped())
            return;
        drives = std::make_unique<RecordingNetworkDrives>(dir.Path() + "/NetDrives.conf");
        config = std::make_unique<LodestarConfig>(wxString(dir.Path() + "/Lodestar.conf"));
        config->Write("/Mount/Username", "bob");
        // The '&' in the password checks that it reaches the connection call unchanged.
        config->WritePassword("/Mount/Password", "pw&1");
        device.AddShare("music,rw");
        device.AddShare("photo,r");
        // "secret,x" has no read or write permission, so the dialog is expected to list only the
        // first two shares.
        device.AddShare("secret,x");
    }
    // Runs the dialog; steps act on it once it is shown.
    int Run(const std::function<void(LodestarMapNetDriveDlg&)>& steps)
    {
        // First attaches the steps to the dialog that opens first, which is the map dialog itself;
        // the steps must end it, directly or through Apply.
        answerer.First([steps](wxDialog& d) { steps(dynamic_cast<LodestarMapNetDriveDlg&>(d)); });
        // The resolver ignores the device and returns the fixture's address, so a test can change
        // the host by setting address before Run.
        LodestarMapNetDriveDlg dialog(nullptr, device, *config, [this](const NAS&) { return address; });
        return dialog.ShowModal();
    }

    // The next message box is noted and closed. The generic message box
    // announces itself to the modal hooks twice (once of its own, once as a
    // dialog), so the second announcement gets an action that leaves the
    // already closed box alone.
    void ExpectMessage()
    {
        // The style is taken only from wxMessageDialogBase, so a Lodestar_PopWin records 0. The
        // folder count shows whether the share was opened before the message appeared.
        answerer.Then([this](wxDialog& d) {
            auto* box = dynamic_cast<wxMessageDialogBase*>(&d);
            auto* popup = dynamic_cast<Lodestar_PopWin*>(&d);
            messages.push_back(box ? box->GetMessage() : popup ? popup->GetMessage() : wxString("?"));
            styles.push_back(box ? box->GetMessageDialogStyle() : 0);
            foldersAtMessage.push_back(launcher.folders.size());
            d.EndModal(wxID_OK);
        });
        answerer.Then([](wxDialog&) {});
    }

    static wxListCtrl& List(wxDialog& d) { return *dynamic_cast<wxListCtrl*>(d.FindWindow(LodestarMapNetDriveDlg::ShareListId)); }

    static void Select(wxDialog& d, long row)
    {
        // Both selected and focused are set, because the dialog reads the chosen row from the
        // list's state, not from an event.
        List(d).SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }

    static void Press(wxDialog& d, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        // The event starts at the button's own handler and carries it as its object, so it travels
        // up to the dialog like a real click.
        click.SetEventObject(d.FindWindow(id));
        d.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }

    // SetValue emits no checkbox event, so only the state the box has when Apply runs counts.
    static void Check(wxDialog& d, int id) { dynamic_cast<wxCheckBox*>(d.FindWindow(id))->SetValue(true); }

    wxString RemoteOf(const char* letter)
    {
        wxString remote;
        // The qualified call reaches DriveTable's own lookup and bypasses any override in
        // RecordingNetworkDrives.
        drives->DriveTable::GetConnection(letter, remote, 127);
        return remote;
    }

    TempDir dir{"map-drive"};
    std::unique_ptr<RecordingNetworkDrives> drives;
    std::unique_ptr<LodestarConfig> config;
    RecordingLauncher launcher;
    ModalAnswerer answerer;
    NAS device;
    wxString address = "10.0.0.5";
    std::vector<wxString> messages;
    std::vector<long> styles;
    std::vector<size_t> foldersAtMessage;
};

TEST_F(MapNetDriveDlgTest, ListsSharesLettersAndTheHighestFreeLetter)
{
    // Seeding through DriveTable directly keeps these calls out of the recorded log; the
    // full-table test expects the log to be empty after 26 such calls.
    drives->DriveTable::AddConnection("Z:", "\\\\10.0.0.5\\music", "", "", 2);
    drives->DriveTable::AddConnection("Y:", "\\\\10.0.0.5\\music", "", "", 2);
    drives->DriveTable::AddConnection("W:", "\\\\10.0.0.50\\photo", "", "", 2);
    Run([&](LodestarMapNetDriveDlg& d) {
        // Z and Y are taken by music and W by another host, so the highest free letter is X.
        EXPECT_EQ(d.DefaultLetter(), "X:");
        EXPECT_EQ(d.LetterChoice()->GetValue(), "X:");
        // There is one entry per letter, ordered Z down to A; index 3 is therefore W.
        ASSERT_EQ(d.LetterEntries().size(), 26u);
        EXPECT_EQ(d.LetterEntries()[0], "Z: \\\\10.0.0.5\\music");
        EXPECT_EQ(d.LetterEntries()[3], "W: \\\\10.0.0.50\\photo");
        wxListCtrl& list = List(d);
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 0), "music");
        EXPECT_EQ(list.GetItemText(0, 1), " Z Y");
        EXPECT_EQ(list.GetItemText(1, 0), "photo");
        // The photo row shows no letters because W maps photo on a different host.
        EXPECT_EQ(list.GetItemText(1, 1), "");
        d.EndModal(0);
    });
}

TEST_F(MapNetDriveDlgTest, ApplyMapsTheShareAndReportsIt)
{
    ExpectMessage();
    const int result = Run([&](LodestarMapNetDriveDlg& d) {
        // Row 1 is photo; with no letters taken the mount goes to Z.
        Select(d, 1);
        Check(d, LodestarMapNetDriveDlg::ReconnectAtLoginId);
        Check(d, LodestarMapNetDriveDlg::OpenAfterApplyId);
        Press(d, LodestarMapNetDriveDlg::ApplyId);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(RemoteOf("Z:"), "\\\\10.0.0.5\\photo");
    // The trailing 1 comes from the reconnect-at-login box; the user name and password come from
    // the fixture's config.
    EXPECT_EQ(drives->calls.back(), "add Z: \\\\10.0.0.5\\photo bob pw&1 1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The specified share \"\\\\10.0.0.5\\photo\" is mounted to drive Z:.");
    EXPECT_TRUE(styles[0] & wxICON_INFORMATION);
    EXPECT_EQ(launcher.folders, std::vector<std::string>{"smb://10.0.0.5/photo"});
    // foldersAtMessage stores the launcher's count at the moment the box showed, so 1 means the
    // smb folder was opened first.
    EXPECT_EQ(foldersAtMessage[0], 1u) << "the share opens before the message shows";
}

TEST_F(MapNetDriveDlgTest, AFailedMountIsReportedAndOpensNothing)
{
    drives->forcedAddResult = NetworkDrives::LogonFailure;
    ExpectMessage();
    Run([&](LodestarMapNetDriveDlg& d) {
        Select(d, 0);
        Check(d, LodestarMapNetDriveDlg::OpenAfterApplyId);
        Press(d, LodestarMapNetDriveDlg::ApplyId);
    });
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the failure in words followed by its numeric code.
    EXPECT_EQ(messages[0], "Mounting failed: Unknown user name or bad password. (1326)");
    EXPECT_TRUE(styles[0] & wxICON_ERROR);
    EXPECT_TRUE(launcher.folders.empty());
}

TEST_F(MapNetDriveDlgTest, ApplyWithoutShareOrLetterAsksAndStaysOpen)
{
    // Every letter is taken, so the letter box starts empty and the second Apply must fail on the
    // letter.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        drives->DriveTable::AddConnection(wxString(letter) + ":", "\\\\10.0.0.9\\x", "", "", 2);
    // Two boxes are expected: the first Apply has no share selected, and the second has a share
    // but no letter.
    ExpectMessage();
    ExpectMessage();
    Run([&](LodestarMapNetDriveDlg& d) {
        EXPECT_EQ(d.LetterChoice()->GetValue(), "");
        Press(d, LodestarMapNetDriveDlg::ApplyId);
        Select(d, 0);
        Press(d, LodestarMapNetDriveDlg::ApplyId);
        EXPECT_TRUE(d.IsModal());
        d.EndModal(0);
    });
    EXPECT_EQ(messages, (std::vector<wxString>{"Please select a share to map.", "Please select a drive to map."}));
    EXPECT_TRUE(drives->calls.empty()) << "nothing is cancelled or connected";
}

TEST_F(MapNetDriveDlgTest, AsksInTheProgramsLanguageCaptionIncluded)
{
    const LanguageGuard english;
    wxFFile(dir.Path() + "/LANG", "wb").Write(wxString("de\n"));
    // The locale folder is linked beside the LANG file so that LanguageSetup finds the German
    // catalogs in the temporary directory.
    ASSERT_EQ(symlink((ExecutableDir() + "/locale").c_str(), (dir.Path() + "/locale").c_str()), 0);
    LanguageSetup::Apply(dir.Path());
    ExpectMessage();
    Run([&](LodestarMapNetDriveDlg& d) {
        Press(d, LodestarMapNetDriveDlg::ApplyId);
        d.EndModal(0);
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxString::FromUTF8("Bitte wählen Sie eine Freigabe aus."));
    ASSERT_GE(answerer.Titles().size(), 2u);
    // Title 0 belongs to the map dialog itself and title 1 to the message box, whose caption must
    // be translated as well.
    EXPECT_EQ(answerer.Titles()[1], "Meldung");
}

TEST_F(MapNetDriveDlgTest, DisconnectAllCancelsEveryLetterOfTheShare)
{
    drives->DriveTable::AddConnection("Z:", "\\\\10.0.0.5\\music", "", "", 2);
    drives->DriveTable::AddConnection("Y:", "\\\\10.0.0.5\\music", "", "", 2);
    // The log is cleared so that it shows only the cancellations.
    drives->calls.clear();
    Run([&](LodestarMapNetDriveDlg& d) {
        Select(d, 0);
        // Disconnect-all is a menu command, so it goes to the dialog's handler as a menu event
        // rather than a button press.
        wxCommandEvent command(wxEVT_MENU, LodestarMapNetDriveDlg::DisconnectAllId);
        d.GetEventHandler()->ProcessEvent(command);
        EXPECT_EQ(List(d).GetItemText(0, 1), "");
        // With Z freed again, the default letter goes back to Z.
        EXPECT_EQ(d.LetterChoice()->GetValue(), "Z:");
        d.EndModal(0);
    });
    // Each letter of the selected share is cancelled in list order, Z before Y, with the force
    // flag.
    EXPECT_EQ(drives->calls, (std::vector<std::string>{"cancel Z: 1 force", "cancel Y: 1 force"}));
}

TEST_F(MapNetDriveDlgTest, AFailedDisconnectSaysWhyInWordsForEveryLetter)
{
    drives->DriveTable::AddConnection("Z:", "\\\\10.0.0.5\\music", "", "", 2);
    drives->DriveTable::AddConnection("Y:", "\\\\10.0.0.5\\music", "", "", 2);
    drives->forcedCancelResult = NetworkDrives::NotConnected;
    // One Error popup is queued for each failing letter; Run adds the dialog's own steps through
    // First.
    for (int popup = 0; popup < 2; ++popup) {
        answerer.Then([this](wxDialog& d) {
            auto& shown = dynamic_cast<Lodestar_PopWin&>(d);
            EXPECT_EQ(shown.kind, Lodestar_PopWin::Error);
            messages.push_back(shown.GetMessage());
            d.EndModal(0);
        });
    }
    Run([&](LodestarMapNetDriveDlg& d) {
        Select(d, 0);
        wxCommandEvent command(wxEVT_MENU, LodestarMapNetDriveDlg::DisconnectAllId);
        d.GetEventHandler()->ProcessEvent(command);
        d.EndModal(0);
    });
    EXPECT_EQ(messages, (std::vector<wxString>{
                            "Cannot disconnect network drive \"Z:\": The drive is not connected. (2250)",
                            "Cannot disconnect network drive \"Y:\": The drive is not connected. (2250)"}));
}

TEST_F(MapNetDriveDlgTest, ADeviceAddressThatCannotFormAPathOffersNoShares)
{
    // A backslash inside the address cannot form a UNC path, so the host stays empty and no shares
    // are listed.
    address = "10.0.0.5\\evil";
    Run([&](LodestarMapNetDriveDlg& d) {
        EXPECT_EQ(List(d).GetItemCount(), 0);
        EXPECT_EQ(d.Host(), "");
        d.EndModal(0);
    });
}

} // namespace
