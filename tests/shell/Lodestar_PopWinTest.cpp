/*
 * Tests the pop-up dialog: its title for each kind, its message text, every way of closing it,
 * reuse with a changed message, wrapping and title translation. SetUp moves the working folder to
 * the executable's folder, and TearDown restores the saved folder. Each test uses its own
 * ModalAnswerer, which records the titles of the dialogs it answers.
 */
#include "shell/Lodestar_PopWin.h"

#include "platform/ExecutableDir.h"
#include "tests/shell/GuiTest.h"
#include "tests/shell/LanguageGuard.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// The pop-up loads its icon from resource/ under the working folder, as the
// program does once it has moved into its own folder.
class PopWinTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        saved = wxGetCwd();
        wxSetWorkingDirectory(wxString::FromUTF8(ExecutableDir()));
    }
    void TearDown() override { wxSetWorkingDirectory(saved); }

    // Returns the label of the first static text child, which is taken to be the message.
    static wxString ShownMessage(wxDialog& dialog)
    {
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                return text->GetLabel();
        }
        return "(no text)";
    }

    wxString saved;
};

// kind is a signed char so -1 can be tried. Both 7 and -1 are expected to fall back to the
// "Message" title.
TEST_F(PopWinTest, KindsGiveTitles)
{
    struct Case {
        signed char kind;
        const char* title;
    } cases[] = {
        { Lodestar_PopWin::Message, "Message" },
        { Lodestar_PopWin::Warning, "Warning" },
        { Lodestar_PopWin::Error, "Error" },
        { 7, "Message" },
        { -1, "Message" },
    };
    for (const Case& c : cases) {
        ModalAnswerer answerer;
        wxString message;
        answerer.Then([&](wxDialog& d) {
            message = ShownMessage(d);
            d.EndModal(0);
        });
        Lodestar_PopWin popup("Disk full.", c.kind, nullptr);
        EXPECT_EQ(popup.ShowModal(), 0);
        ASSERT_EQ(answerer.Titles().size(), 1u);
        EXPECT_EQ(answerer.Titles()[0], c.title) << int(c.kind);
        EXPECT_EQ(message, "Disk full.");
    }
}

// Each way must end the modal loop with 0: a button event for id 14337, Escape, and Close.
TEST_F(PopWinTest, EveryWayOfClosingReturnsZero)
{
    const std::function<void(wxDialog&)> closers[] = {
        [](wxDialog& d) {
            wxCommandEvent ok(wxEVT_BUTTON, 14337);
            ok.SetEventObject(d.FindWindow(14337));
            d.ProcessWindowEvent(ok);
        },
        [](wxDialog& d) {
            wxKeyEvent esc(wxEVT_CHAR_HOOK);
            esc.m_keyCode = WXK_ESCAPE;
            esc.SetEventObject(&d);
            d.ProcessWindowEvent(esc);
        },
        [](wxDialog& d) { d.Close(); },
    };
    for (const auto& close : closers) {
        ModalAnswerer answerer;
        answerer.Then(close);
        Lodestar_PopWin popup("Done.", Lodestar_PopWin::Message, nullptr);
        EXPECT_EQ(popup.ShowModal(), 0);
    }
}

// Both handlers are queued up front. The changed message and kind must show at the following
// ShowModal, not when they are set.
TEST_F(PopWinTest, ReplacedMessageAndKindShowAtTheNextShowing)
{
    Lodestar_PopWin popup("first", Lodestar_PopWin::Message, nullptr);
    std::vector<wxString> messages;
    ModalAnswerer answerer;
    for (int i = 0; i < 2; ++i) {
        answerer.Then([&](wxDialog& d) {
            messages.push_back(ShownMessage(d));
            d.EndModal(0);
        });
    }
    popup.SetMessage("second");
    popup.ShowModal();
    popup.SetMessage("third");
    popup.kind = Lodestar_PopWin::Error;
    popup.ShowModal();
    EXPECT_EQ(messages, (std::vector<wxString>{ "second", "third" }));
    EXPECT_EQ(answerer.Titles(), (std::vector<wxString>{ "Message", "Error" }));
}

TEST_F(PopWinTest, LongMessageWrapsInsideItsArea)
{
    ModalAnswerer answerer;
    wxSize size;
    wxString label;
    answerer.Then([&](wxDialog& d) {
        for (wxWindow* child : d.GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child)) {
                size = text->GetSize();
                label = text->GetLabel();
            }
        }
        d.EndModal(0);
    });
    Lodestar_PopWin popup("This message is far too long to stand on one line of the pop-up.",
                          Lodestar_PopWin::Warning, nullptr);
    popup.ShowModal();
    // The text area keeps a fixed 170 by 70 size, and line breaks are written into the label
    // itself.
    EXPECT_EQ(size, wxSize(170, 70));
    EXPECT_TRUE(label.Contains("\n"));
}

TEST_F(PopWinTest, TitleIsTranslatedWhenShown)
{
    const LanguageGuard english;
    // wxTranslations::Set takes ownership of this object, and the German catalog is loaded from
    // locale under the executable's folder.
    auto* translations = new wxTranslations;
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(ExecutableDir()) + "/locale");
    translations->SetLoader(new wxFileTranslationsLoader);
    translations->SetLanguage("de");
    wxTranslations::Set(translations);
    ASSERT_TRUE(translations->AddCatalog("Lodestar"));

    ModalAnswerer answerer;
    answerer.Then(ModalAnswerer::EndWith(0));
    Lodestar_PopWin popup("x", Lodestar_PopWin::Warning, nullptr);
    popup.ShowModal();
    // The title is translated at show time, so "Warning" appears as "Warnung".
    EXPECT_EQ(answerer.Titles(), std::vector<wxString>{ "Warnung" });
}

} // namespace
