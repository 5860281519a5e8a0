// Every window opened in every shipped language: texts fit their controls,
// controls get the size the theme needs, one-line fields stay one line high,
// a label keeps a gap before what it names, no two controls overlap and all
// lie inside their window.

#include "discovery/NAS.h"
#include "platform/ExecutableDir.h"
#include "shell/ControllerSettingsPort.h"
#include "shell/LanguageSetup.h"
#include "shell/LayoutFitter.h"
#include "shell/LodestarMapNetDriveDlg.h"
#include "shell/Lodestar_ConfigDlg.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopLogin.h"
#include "shell/Lodestar_PopWin.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "shell/LoginPort.h"
#include "tests/shell/LanguageGuard.h"
#include "tests/shell/RecordingNetworkDrives.h"
#include "tests/shell/WindowTestSupport.h"
#include "tests/support/TempHome.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/window/FerryJobQueueDlg.h"
#include "uploader/window/ShareQueryDlg.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Final.h"
#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// A login port that accepts every call and does nothing, so the login dialog can be built and laid
// out without a device. LoginResult reports -1.
class SilentLoginPort : public LoginPort {
public:
    bool SendAuth(const wxString&, const wxString&, bool, bool) override { return true; }
    void EndLoginWait() override {}
    int LoginResult() const override { return -1; }
    void SetLoginResult(int) override {}
    wxArrayString ShareList() const override { return {}; }
};

// Class name and label, used to name a control in fault messages.
wxString Describe(wxWindow* control)
{
    return control->GetClassInfo()->GetClassName() + wxString(" \"") + control->GetLabel() + "\"";
}

// A label of several lines that wraps at its width.
bool IsTextBox(wxStaticText* label)
{
    // Treated as a wrapping box only when the label keeps its given size and is at least two
    // character lines tall. Shorter fixed labels are measured as a single line.
    return label->HasFlag(wxST_NO_AUTORESIZE) && label->GetSize().y >= 2 * label->GetCharHeight();
}

// The height the theme gives a one-line field in the window's font, from a
// field that was never resized (a GTK entry that was asks for the height it
// was given).
int OneLineFieldHeight(wxWindow* parent)
{
    // The probe is deleted before CheckControls collects the children, so it never appears among
    // the controls checked.
    auto* probe = new wxTextCtrl(parent, wxID_ANY, "Ag");
    const int height = probe->GetBestSize().y;
    delete probe;
    return height;
}

// Whether the control's text, or what the theme needs to draw it, fits the
// size it was given; oneLine is the theme's height of a one-line field.
bool ContentFits(wxWindow* control, int oneLine)
{
    const wxSize size = control->GetSize();
    // A wrapping label must fit its wrapped height at its own width. A one-line label must fit its
    // text extent in both directions.
    if (auto* label = dynamic_cast<wxStaticText*>(control)) {
        if (IsTextBox(label))
            return LayoutFitter::WrappedHeight(label, label->GetLabelText(), size.x) <= size.y;
        const wxSize text = label->GetTextExtent(label->GetLabelText());
        return text.x <= size.x && text.y <= size.y;
    }
    if (auto* field = dynamic_cast<wxTextCtrl*>(control))
        return (field->IsMultiLine() ? field->GetBestSize().y : oneLine) <= size.y;
    if (auto* list = dynamic_cast<wxListCtrl*>(control)) {
        int columns = 0;
        // Each column title must fit its column, and the columns together must fit the list's
        // width.
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem title;
            title.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, title);
            if (list->GetTextExtent(title.GetText()).x > list->GetColumnWidth(column))
                return false;
            columns += list->GetColumnWidth(column);
        }
        return columns <= size.x;
    }
    // These controls draw a frame or indicator around their text, so their best size is compared
    // rather than the text extent.
    if (dynamic_cast<wxButton*>(control) || dynamic_cast<wxCheckBox*>(control) ||
        dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxComboBox*>(control)) {
        const wxSize best = control->GetBestSize();
        return best.x <= size.x && best.y <= size.y;
    }
    return true;
}

// A one-line field with no room for a second line.
bool FieldIsOneLine(wxWindow* control, int oneLine)
{
    auto* field = dynamic_cast<wxTextCtrl*>(control);
    // Fails only when a one-line field is at least one character line taller than the theme's
    // height. For example, with oneLine 34 and a character height of 17, a height of 51 fails and
    // 50 passes.
    return !field || field->IsMultiLine() || field->GetSize().y < oneLine + field->GetCharHeight();
}

// A one-line label and the nearest control to its right on its row: the
// label's text ends at least a space before that control starts.
bool GapAfterLabel(wxWindow* control, const std::vector<wxWindow*>& shown, wxString& named)
{
    auto* label = dynamic_cast<wxStaticText*>(control);
    if (!label || IsTextBox(label) || label->GetLabelText().empty())
        return true;
    const wxRect rect = label->GetRect();
    wxWindow* next = nullptr;
    // Candidates start right of the label's left edge and share some of its height. The one with
    // the smallest left edge is the label's neighbour.
    for (wxWindow* other : shown) {
        const wxRect otherRect = other->GetRect();
        if (other == control || otherRect.x <= rect.x || otherRect.y > rect.GetBottom() ||
            otherRect.GetBottom() < rect.y)
            continue;
        if (!next || otherRect.x < next->GetPosition().x)
            next = other;
    }
    if (!next)
        return true;
    named = Describe(next);
    // The gap is measured from where the text ends, not from the label's rectangle, so a wide
    // label is judged by its visible text. It must be at least one space wide in the label's font.
    const int textEnd = rect.x + label->GetTextExtent(label->GetLabelText()).x;
    return next->GetPosition().x - textEnd >= label->GetTextExtent(" ").x;
}

void CheckControls(wxWindow* parent, const wxString& path, wxArrayString& faults)
{
    // The client rectangle starts at the origin, matching child rectangles, which are relative to
    // the parent's client area.
    const wxRect client(parent->GetClientSize());
    // Measured before children are listed so the temporary probe is already gone.
    const int oneLine = OneLineFieldHeight(parent);
    std::vector<wxWindow*> shown;
    // Top-level children are separate windows, and hidden controls are not seen, so neither is
    // checked.
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel() && child->IsShown())
            shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxString name = path + " > " + Describe(shown[i]);
        const wxRect rect = shown[i]->GetRect();
        if (!client.Contains(rect))
            faults.push_back(name + " lies outside its window");
        if (!ContentFits(shown[i], oneLine))
            faults.push_back(name + wxString::Format(" is %dx%d, too small for its text", rect.width, rect.height));
        if (!FieldIsOneLine(shown[i], oneLine))
            faults.push_back(name + wxString::Format(" is %d high, taller than one line", rect.height));
        wxString named;
        if (!GapAfterLabel(shown[i], shown, named))
            faults.push_back(name + " runs into " + named);
        // Each pair is compared once, from the earlier control in the list.
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (rect.Intersects(shown[j]->GetRect()))
                faults.push_back(name + " overlaps " + Describe(shown[j]));
        // A panel's children are placed inside the panel, so they are checked against its own
        // client area with the path extended.
        if (dynamic_cast<wxPanel*>(shown[i]))
            CheckControls(shown[i], name, faults);
    }
}

// With LODESTAR_WINDOW_SHOTS set to a folder, each window is also saved
// there as a picture, <language>-<window>.png, to look at.
void SaveShot(wxWindow* window, const wxString& code, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv("LODESTAR_WINDOW_SHOTS", &folder))
        return;
    // Raising and yielding 20 times lets the window finish drawing before the screen is read.
    window->Raise();
    window->Update();
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    const wxRect rect = window->GetScreenRect();
    wxString file = folder + "/" + code + "-" + name + ".png";
    file.Replace(" ", "-");
    // Crops the window's on-screen rectangle from a capture of the whole screen, waiting until the
    // file is written.
    wxExecute(wxString::Format("import -window root -crop %dx%d+%d+%d %s", rect.width, rect.height, rect.x, rect.y,
                               file),
              wxEXEC_SYNC);
}

// The language codes of the catalogs the build ships, as the LANG file
// names them.
std::vector<wxString> ShippedLanguages()
{
    // "en" is always listed; each subfolder of the locale folder beside the executable adds one
    // more code, lowercased.
    std::vector<wxString> codes = {"en"};
    wxDir locale(ExecutableDir() + "/locale");
    wxString folder;
    for (bool more = locale.GetFirst(&folder, "", wxDIR_DIRS); more; more = locale.GetNext(&folder))
        codes.push_back(folder.Lower());
    return codes;
}

class WindowLanguagesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The base may have skipped the test, for example without a display, and then nothing else
        // is set up.
        if (IsSkipped())
            return;
        // Links the shipped catalogs into the temporary folder, where LanguageSetup::Apply also
        // reads the LANG file.
        ASSERT_EQ(symlink((ExecutableDir() + "/locale").c_str(), (languageFolder.Path() + "/locale").fn_str()), 0);
        drives = std::make_unique<RecordingNetworkDrives>(languageFolder.Path() + "/NetDrives.conf");
        settingsPort = std::make_unique<ControllerSettingsPort>(*controller, [] {});
        // Gives the current record an online device with packages and two shares, so windows that
        // list them have content to lay out.
        NAS& device = controller->currentRecord;
        device.hostName = "alpha";
        device.ip1 = "192.0.2.7";
        device.SetActiveIP("192.0.2.7");
        device.SetModID("Avocet23");
        device.status = NAS_ONLINE;
        device.SetPkgInstalled({"eMule", "pyLoad", "SMART", "WordPress", "gallery"});
        device.AddShare("music,rw");
        device.AddShare("photo,rw");
        controller->currentDevice = &device;
    }

    void TearDown() override
    {
        // Both were built from the fixture's controller and config, so they are released before
        // the base tear-down runs.
        settingsPort.reset();
        drives.reset();
        WindowTest::TearDown();
    }

    void UseLanguage(const wxString& code)
    {
        // Writes the code to the LANG file, then lets LanguageSetup::Apply read it as the
        // application would.
        wxFFile file(languageFolder.Path() + "/LANG", "wb");
        file.Write(code + "\n");
        file.Close();
        const LanguageSetup::Choice choice = LanguageSetup::Apply(languageFolder.Path());
        language = code;
        if (code != "en") {
            // A shipped catalog that resolves to English would leave its windows untranslated and
            // untested.
            EXPECT_NE(choice.language, wxLANGUAGE_ENGLISH) << code << " is shipped but cannot be chosen";
        }
    }

    // A window as a user meets it, shown, and the window to delete after.
    struct Opened {
        // shown is checked; owner is deleted afterwards and takes shown with it. For the device
        // list, that owner is the main window.
        wxWindow* shown;
        wxWindow* owner;
    };

    // Each window as a user meets it; most own themselves.
    std::vector<std::pair<const char*, std::function<Opened()>>> Windows()
    {
        // Returned fresh on each call, so every language opens new windows.
        return {
            {"main window", [this] {
                 // No disks here; the next entry uses two disks with no RAID type.
                 controller->currentRecord.hdAmount = 0;
                 auto* main = new Lodestar_MainDlg(*controller);
                 main->Show();
                 main->UpdateInfo();
                 return Opened{main, main};
             }},
            {"main window of a new device", [this] {
                 controller->currentRecord.hdAmount = 2;
                 controller->currentRecord.SetRAIDType("");
                 auto* main = new Lodestar_MainDlg(*controller);
                 main->Show();
                 main->UpdateInfo();
                 return Opened{main, main};
             }},
            {"device list", [this] {
                 auto* main = new Lodestar_MainDlg(*controller);
                 auto* seeker = new Lodestar_SeekerDlg(main, *controller);
                 seeker->Show();
                 return Opened{seeker, main};
             }},
            {"system settings", [this] {
                 auto* dialog = new Lodestar_ConfigDlg(nullptr, *settingsPort, [](LoginPrompt&) { return false; });
                 // Kept and opened again as the menu does: it comes back
                 // at the size it had the first time.
                 wxSize first;
                 {
                     ModalAnswerer answers;
                     answers.Then([&first](wxDialog& shown) {
                         first = shown.GetSize();
                         // Records the size at the first, modal opening and closes it. The
                         // modeless showing below must come back at that same size.
                         shown.EndModal(1);
                     });
                     dialog->ShowForCurrentDevice();
                 }
                 dialog->LoadFromDevice(*controller->currentDevice);
                 dialog->Show();
                 const wxSize again = dialog->GetSize();
                 EXPECT_EQ(again, first) << language << " System Settings was " << first.x << "x" << first.y
                                         << " and is " << again.x << "x" << again.y << " when opened again";
                 return Opened{dialog, dialog};
             }},
            {"network drive", [this] {
                 auto* dialog = new LodestarMapNetDriveDlg(nullptr, controller->currentRecord, *config,
                                                           [](const NAS&) { return wxString("192.0.2.7"); });
                 dialog->Show();
                 return Opened{dialog, dialog};
             }},
            {"login", [this] {
                 using Login = Lodestar_PopLogin;
                 auto* dialog = new Login(loginPort, nullptr, 1, 1, &user, &password, &remember, &guest,
                                          Login::ShowUser | Login::ShowPassword | Login::ShowRemember |
                                              Login::ShowGuest);
                 dialog->Show();
                 return Opened{dialog, dialog};
             }},
            {"pop-up message", [] {
                 auto* popup = new Lodestar_PopWin(_("The NAS is not responding. Please check on it."),
                                                   Lodestar_PopWin::Error, nullptr);
                 popup->Show();
                 return Opened{popup, popup};
             }},
            {"share chooser", [this] {
                 auto* dialog = new ShareQueryDlg(nullptr, chosenShare);
                 dialog->FillShareList({"music,rw", "photo,rw"});
                 dialog->Show();
                 return Opened{dialog, dialog};
             }},
            {"job queue", [this] {
                 // The lambda always returns null.
                 auto* dialog = new FerryJobQueueDlg(nullptr, queue, [] { return nullptr; });
                 dialog->Show();
                 return Opened{dialog, dialog};
             }},
        };
    }

    // The wizard's pages, each shown in turn over the main window.
    void CheckWizardPages(const wxString& code)
    {
        // Two disks with no RAID type, as for the main window of a new device.
        controller->currentRecord.hdAmount = 2;
        controller->currentRecord.SetRAIDType("");
        auto* main = new Lodestar_MainDlg(*controller);
        main->CreateWizardPages();
        // Taken after the pages exist and before editDevice is changed below.
        controller->SnapshotCurrent();
        main->Show();
        const auto& pages = main->WizardPages();
        for (size_t index = 0; index < pages.size(); ++index)
            CheckWizardPage(pages[index], code, wxString::Format("wizard page %zu", index + 1));
        // The summary of a setup that erases the disks, with its warning.
        controller->editDevice->SetRAIDType("RAID1");
        CheckWizardPage(main->confirmPage, code, "wizard confirm page with the erase warning");
        EXPECT_TRUE(main->confirmPage->GetWarningText()->IsShown()) << code;
        // The last page as a setup the device reported failed ends it.
        main->finalPage->ShowOutcome(false);
        CheckWizardPage(main->finalPage, code, "wizard page after a failed setup");
        delete main;
    }

    void CheckWizardPage(LodestarInitWiz_PageBase* page, const wxString& code, const wxString& name)
    {
        page->Show();
        // Processing idle events lets pending layout run before sizes are read.
        wxTheApp->ProcessIdle();
        wxArrayString faults;
        CheckControls(page, code + " " + name, faults);
        SaveShot(page, code, name);
        for (const wxString& fault : faults)
            ADD_FAILURE() << fault;
        // Hidden again so the next page does not overlap it on the shared parent.
        page->Hide();
    }

    // Declared first, so it is the last member destroyed.
    const LanguageGuard english;
    TempHome languageFolder;
    std::unique_ptr<RecordingNetworkDrives> drives;
    std::unique_ptr<ControllerSettingsPort> settingsPort;
    SilentLoginPort loginPort;
    wxString language;
    wxString user, password, chosenShare;
    bool remember = false, guest = false;
    FerryJobQueue queue;
};

TEST_F(WindowLanguagesTest, EveryWindowFitsEveryLanguage)
{
    for (const wxString& code : ShippedLanguages()) {
        UseLanguage(code);
        for (const auto& [name, open] : Windows()) {
            const Opened window = open();
            // Lets pending layout settle before the controls are measured.
            wxTheApp->ProcessIdle();
            wxArrayString faults;
            CheckControls(window.shown, code + " " + name, faults);
            SaveShot(window.shown, code, name);
            for (const wxString& fault : faults)
                ADD_FAILURE() << fault;
            // Deleting the owner after each check keeps one language's windows from lasting into
            // the next.
            delete window.owner;
        }
        CheckWizardPages(code);
    }
}

} // namespace
