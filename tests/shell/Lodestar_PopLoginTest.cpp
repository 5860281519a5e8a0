/*
 * Tests the login dialog against a fake LoginPort. The fake records each auth request and holds
 * the result and share list that the test writes to play the device's answer. The dialog sends on
 * OK or Enter and sets the result to -1. Each Tick then polls it: per these tests, 1 and 2 are
 * taken at the next tick, while -1 or an unknown value such as 7 keeps the dialog waiting until
 * the 21st tick. The caller's variables are passed by pointer and are written only once the
 * entries pass. The flags 0x111, 0x1111 and 0x13 give the layouts these tests observe: a remember
 * box, a guest box added, and a locked preset user with neither box.
 */
#include "shell/Lodestar_PopLogin.h"

#include "shell/LoginPort.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/shell/GuiTest.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

using Login = Lodestar_PopLogin;

// Plays the controller and the current device: records the requests and
// holds the login result and share list that the answer dispatch would write.
class FakeDevice : public LoginPort {
public:
    // Holds one SendAuth call, with the two request flags that come from the dialog's share and
    // ftp arguments.
    struct Request {
        wxString user, password;
        bool shareRequest, ftpRequest;
    };

    // The call is recorded even when it fails. awaited mirrors success, because only a sent
    // request has an answer to wait for.
    bool SendAuth(const wxString& user, const wxString& password, bool shareRequest, bool ftpRequest) override
    {
        requests.push_back({ user, password, shareRequest, ftpRequest });
        awaited = sendable;
        return sendable;
    }
    // The tests read awaited to check that the dialog stops taking answers once it gives up or is
    // answered.
    void EndLoginWait() override { awaited = false; }
    int LoginResult() const override { return result; }
    void SetLoginResult(int value) override { result = value; }
    wxArrayString ShareList() const override { return shares; }

    // Replaces the whole list, so each played answer carries only the entries given here.
    void SetShares(std::initializer_list<const char*> entries)
    {
        shares.clear();
        for (const char* entry : entries)
            shares.push_back(entry);
    }

    std::vector<Request> requests;
    // False plays a request that could not be built, so nothing went out.
    bool sendable = true;
    // Whether a login answer would be taken now.
    bool awaited = false;
    int result = 0;
    wxArrayString shares;
};

class PopLoginTest : public GuiTest {
protected:
    // The caller's variables.
    wxString user, password;
    bool remember = false, guest = false;
    FakeDevice device;
    ModalAnswerer answerer;
    std::vector<wxString> warnings;

    // share and ftp default to 1, which become the shareRequest and ftpRequest flags of each
    // request. The result is that of ShowModal: 0 after an accepted login and 1 after Cancel in
    // these tests.
    int Show(int flags, const std::function<void(Login&)>& steps, unsigned char share = 1, unsigned char ftp = 1)
    {
        // The warnings a test expects are queued before it shows the dialog.
        answerer.First([steps](wxDialog& d) { steps(dynamic_cast<Login&>(d)); });
        Login login(device, nullptr, share, ftp, &user, &password, &remember, &guest, flags);
        return login.ShowModal();
    }

    // The next pop-up message is noted and closed.
    void ExpectWarning()
    {
        // The reference cast throws std::bad_cast if the next dialog is not a pop-up, and each
        // pop-up noted here must be a warning.
        answerer.Then([this](wxDialog& d) {
            auto& popup = dynamic_cast<Lodestar_PopWin&>(d);
            EXPECT_EQ(popup.kind, Lodestar_PopWin::Warning);
            warnings.push_back(popup.GetMessage());
            d.EndModal(0);
        });
    }

    static wxTextCtrl& Field(Login& d, int id) { return *dynamic_cast<wxTextCtrl*>(d.FindWindow(id)); }
    static wxCheckBox& Box(Login& d, int id) { return *dynamic_cast<wxCheckBox*>(d.FindWindow(id)); }
    // IsThisEnabled reads the window's own flag and ignores whether its parent is enabled.
    static bool Enabled(Login& d, int id) { return d.FindWindow(id)->IsThisEnabled(); }
    static bool Shown(Login& d, int id) { return d.FindWindow(id)->IsShown(); }

    // ChangeValue sets the text without sending text-change events.
    static void Type(Login& d, const wxString& name, const wxString& pass)
    {
        Field(d, Login::UserFieldId).ChangeValue(name);
        Field(d, Login::PasswordFieldId).ChangeValue(pass);
    }

    // Unlike the configuration dialog's Press, the event goes through the dialog's own handler
    // chain.
    static void Click(Login& d, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(d.FindWindow(id));
        d.ProcessWindowEvent(click);
    }

    // A char-hook event sent to the dialog plays a key as it would arrive at dialog level.
    static void Key(Login& d, int code)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(&d);
        d.ProcessWindowEvent(key);
    }

    // Assumes that every id from UserFieldId through CancelButtonId names a window, in one
    // contiguous range.
    static bool AllInputsEnabled(Login& d, bool enabled)
    {
        for (int id = Login::UserFieldId; id <= Login::CancelButtonId; ++id) {
            if (Enabled(d, id) != enabled)
                return false;
        }
        return true;
    }
};

// A non-ASCII password must reach the request and the caller unchanged. Inputs are disabled while
// the dialog waits, and an answer of 0 with share permissions ends it with 0.
TEST_F(PopLoginTest, AcceptedLoginEndsWithZeroAndHandsBackTheInput)
{
    const int result = Show(0x111, [this](Login& d) {
        Type(d, "bob", wxString::FromUTF8("pässwort"));
        Box(d, Login::RememberBoxId).SetValue(true);
        Click(d, Login::OkButtonId);
        ASSERT_EQ(device.requests.size(), 1u);
        EXPECT_EQ(device.result, -1);
        EXPECT_TRUE(d.IsWaiting());
        EXPECT_TRUE(AllInputsEnabled(d, false));
        device.result = 0;
        device.SetShares({ "music,rw", "photo,r" });
        d.Tick();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(device.requests[0].user, "bob");
    EXPECT_EQ(device.requests[0].password, wxString::FromUTF8("pässwort"));
    EXPECT_TRUE(device.requests[0].shareRequest);
    EXPECT_TRUE(device.requests[0].ftpRequest);
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(password, wxString::FromUTF8("pässwort"));
    EXPECT_TRUE(remember);
    EXPECT_TRUE(warnings.empty());
}

// ticks counts the Tick calls up to and including the one that ends the wait. The first ticks - 1
// calls leave the dialog waiting with no warning, and the last must end the wait and give the
// inputs back.
TEST_F(PopLoginTest, EveryRefusalIsShownAndTheInputsComeBack)
{
    struct Case {
        int answer;
        int ticks;
        const char* message;
    } cases[] = {
        { 1, 1, "No such user." },
        { 2, 1, "Incorrect password." },
        { -1, 21, "The NAS is not responding. Please check on it." },
        { 7, 21, "The NAS is not responding. Please check on it." },
    };
    for (const Case& c : cases) {
        warnings.clear();
        ExpectWarning();
        const int result = Show(0x111, [&](Login& d) {
            Type(d, "bob", "pw");
            Click(d, Login::OkButtonId);
            device.result = c.answer;
            for (int tick = 1; tick < c.ticks; ++tick)
                d.Tick();
            EXPECT_TRUE(d.IsWaiting()) << c.answer;
            EXPECT_TRUE(device.awaited) << c.answer;
            EXPECT_TRUE(warnings.empty()) << c.answer;
            d.Tick();
            EXPECT_FALSE(d.IsWaiting()) << c.answer;
            EXPECT_FALSE(device.awaited) << "a later answer answers nothing: " << c.answer;
            EXPECT_TRUE(AllInputsEnabled(d, true)) << c.answer;
            // Cancel ends the dialog with 1, which lets the loop check the result for each case.
            Click(d, Login::CancelButtonId);
        });
        EXPECT_EQ(result, 1) << c.answer;
        EXPECT_EQ(warnings, std::vector<wxString>{ c.message }) << c.answer;
    }
}

// A share entry without a ",rw"-style permission part makes the dialog resend the login. Resending
// resets the result to -1 and the tick count to 0.
TEST_F(PopLoginTest, AnswerWithoutSharePermissionsSendsTheLoginAgain)
{
    const int result = Show(0x111, [this](Login& d) {
        Type(d, "bob", "pw");
        Click(d, Login::OkButtonId);
        device.result = 0;
        device.SetShares({ "music" });
        d.Tick();
        EXPECT_EQ(device.requests.size(), 2u);
        EXPECT_EQ(device.result, -1);
        EXPECT_TRUE(d.IsWaiting());
        EXPECT_EQ(d.TickCount(), 0);
        device.result = 0;
        device.SetShares({ "music,rw" });
        d.Tick();
    });
    EXPECT_EQ(result, 0);
}

// Each answer without permissions resends until kResendLimit resends have been made, giving 1 +
// kResendLimit requests, and then the "not responding" warning. The cap of 10 answers keeps the
// loop finite.
TEST_F(PopLoginTest, RepeatedAnswersWithoutPermissionsEndTheWait)
{
    ExpectWarning();
    const int result = Show(0x111, [this](Login& d) {
        Type(d, "bob", "pw");
        Click(d, Login::OkButtonId);
        device.SetShares({ "music" });
        for (int answers = 0; answers < 10 && d.IsWaiting(); ++answers) {
            device.result = 0;
            d.Tick();
        }
        EXPECT_FALSE(d.IsWaiting());
        Click(d, Login::CancelButtonId);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(device.requests.size(), 1u + Login::kResendLimit);
    EXPECT_EQ(warnings, std::vector<wxString>{ "The NAS is not responding. Please check on it." });
}

// The first OK has an empty user and the second an empty password. Each gets its own warning, in
// that order.
TEST_F(PopLoginTest, EmptyInputIsRefusedBeforeAnythingIsSent)
{
    ExpectWarning();
    ExpectWarning();
    const int result = Show(0x111, [](Login& d) {
        Click(d, Login::OkButtonId);
        Type(d, "bob", "");
        Click(d, Login::OkButtonId);
        Click(d, Login::CancelButtonId);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(device.requests.empty());
    EXPECT_EQ(warnings, (std::vector<wxString>{ "Please enter username.", "Please enter password." }));
}

// A typed TAB or line break would add a field of its own to the login
// request: the entry is refused before anything is sent, naming the field,
// and the dialog stays ready for a correction.
TEST_F(PopLoginTest, EntriesThatWouldSplitTheirFieldAreRefusedBeforeAnythingIsSent)
{
    const wxString userMessage = "The user name must not contain a TAB, a line break or another control character.";
    const wxString passwordMessage = "The password must not contain a TAB, a line break or another control character.";
    const struct {
        const char* user;
        const char* password;
        const wxString& message;
    } cases[] = {
        { "bob", "p\tSHARE_REQ:0", passwordMessage },
        { "bob", "pw\n", passwordMessage },
        { "bob\r", "pw", userMessage },
        { "b\tob", "p\tw", userMessage },
    };
    for (const auto& c : cases) {
        ExpectWarning();
        // The last case has control characters in both fields, and the user message is expected,
        // so the user name is checked first.
        const int result = Show(0x111, [&c](Login& d) {
            Type(d, c.user, c.password);
            Click(d, Login::OkButtonId);
            EXPECT_FALSE(d.IsWaiting());
            EXPECT_TRUE(AllInputsEnabled(d, true));
            Click(d, Login::CancelButtonId);
        });
        EXPECT_EQ(result, 1);
        ASSERT_EQ(warnings.size(), 1u) << c.user;
        EXPECT_EQ(warnings[0], c.message) << c.user;
        warnings.clear();
    }
    EXPECT_TRUE(device.requests.empty());
    EXPECT_EQ(user, "") << "the caller's variables are written only once the entries pass";
}

// The fake refuses whatever the length, and the long entry matches the message being checked. With
// no request out, the result keeps the test's 7.
TEST_F(PopLoginTest, ARequestThatCannotBeSentIsReportedAtOnceAndNotAwaited)
{
    device.sendable = false;
    device.result = 7;
    ExpectWarning();
    const int result = Show(0x111, [](Login& d) {
        Type(d, "bob", wxString(5000, 'p'));
        Click(d, Login::OkButtonId);
        EXPECT_FALSE(d.IsWaiting());
        EXPECT_TRUE(AllInputsEnabled(d, true));
        Click(d, Login::CancelButtonId);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(device.requests.size(), 1u);
    EXPECT_EQ(device.result, 7) << "no answer is awaited, so none is reset";
    EXPECT_EQ(warnings, std::vector<wxString>{ "The entries are too long to send to the device." });
}

// The stored state has guest set and remember set. The fields show the stored user but are locked,
// and the request carries an empty user and password. With share and ftp set to 0 there, the
// request flags are false.
TEST_F(PopLoginTest, StoredGuestStateSendsAnEmptyLogin)
{
    user = "stored";
    password = "secret";
    remember = true;
    guest = true;
    const int result = Show(0x1111, [this](Login& d) {
        EXPECT_TRUE(Box(d, Login::GuestBoxId).GetValue());
        EXPECT_FALSE(Enabled(d, Login::UserFieldId));
        EXPECT_FALSE(Enabled(d, Login::PasswordFieldId));
        EXPECT_EQ(Field(d, Login::UserFieldId).GetValue(), "stored");
        Click(d, Login::OkButtonId);
        device.result = 0;
        d.Tick();
    }, 0, 0);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(device.requests.size(), 1u);
    EXPECT_EQ(device.requests[0].user, "");
    EXPECT_EQ(device.requests[0].password, "");
    EXPECT_FALSE(device.requests[0].shareRequest);
    // A guest login clears the caller's user and password and leaves guest set.
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
    EXPECT_TRUE(guest);
}

// The checkbox event goes straight to the dialog with int 1 and then 0, without changing the box
// itself, so the dialog must follow the event's value.
TEST_F(PopLoginTest, GuestBoxLocksAndFreesTheFields)
{
    Show(0x1111, [](Login& d) {
        wxCommandEvent check(wxEVT_CHECKBOX, Login::GuestBoxId);
        check.SetInt(1);
        d.ProcessWindowEvent(check);
        EXPECT_FALSE(Enabled(d, Login::UserFieldId));
        check.SetInt(0);
        d.ProcessWindowEvent(check);
        EXPECT_TRUE(Enabled(d, Login::UserFieldId));
        EXPECT_TRUE(Enabled(d, Login::PasswordFieldId));
        Click(d, Login::CancelButtonId);
    });
}

// Under 0x13 the remember and guest boxes are hidden and the preset user is locked. A refusal
// (answer 2) must leave it locked.
TEST_F(PopLoginTest, AdministratorLoginShowsOnlyThePresetUserAndPassword)
{
    user = "admin";
    ExpectWarning();
    Show(0x13, [this](Login& d) {
        EXPECT_EQ(Field(d, Login::UserFieldId).GetValue(), "admin");
        EXPECT_FALSE(Enabled(d, Login::UserFieldId));
        EXPECT_TRUE(Shown(d, Login::PasswordFieldId));
        EXPECT_TRUE(Enabled(d, Login::PasswordFieldId));
        EXPECT_FALSE(Shown(d, Login::RememberBoxId));
        EXPECT_FALSE(Shown(d, Login::GuestBoxId));
        Field(d, Login::PasswordFieldId).ChangeValue("wrong");
        Click(d, Login::OkButtonId);
        device.result = 2;
        d.Tick();
        EXPECT_FALSE(Enabled(d, Login::UserFieldId)) << "the preset user stays locked after a refusal";
        EXPECT_TRUE(Enabled(d, Login::PasswordFieldId));
        Click(d, Login::CancelButtonId);
    }, 0, 0);
    EXPECT_EQ(device.requests.at(0).user, "admin");
}

// Stored credentials and the box appear only when remember is set on entry.
TEST_F(PopLoginTest, StoredCredentialsAreFilledOnlyWhenRemembered)
{
    user = "stored";
    password = "secret";
    for (const bool remembered : { false, true }) {
        remember = remembered;
        Show(0x111, [remembered](Login& d) {
            EXPECT_EQ(Field(d, Login::UserFieldId).GetValue(), remembered ? "stored" : "");
            EXPECT_EQ(Field(d, Login::PasswordFieldId).GetValue(), remembered ? "secret" : "");
            EXPECT_EQ(Box(d, Login::RememberBoxId).GetValue(), remembered);
            Click(d, Login::CancelButtonId);
        });
    }
}

// A second Enter while waiting must not send again. Escape ends the dialog with 1 even while an
// answer is still pending.
TEST_F(PopLoginTest, EscapeEndsTheWaitAndEnterDoesNotResend)
{
    bool waitingAfterEnd = true;
    Login* dialog = nullptr;
    const int result = Show(0x111, [&](Login& d) {
        dialog = &d;
        Type(d, "bob", "pw");
        Key(d, WXK_RETURN);
        ASSERT_TRUE(d.IsWaiting());
        Key(d, WXK_RETURN);
        EXPECT_EQ(device.requests.size(), 1u);
        device.result = -1;
        Key(d, WXK_ESCAPE);
        waitingAfterEnd = d.IsWaiting();
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(waitingAfterEnd);
}

} // namespace
