/*
 * Tests the share chooser. WritableShares keeps only entries whose flag is exactly "rw" after a
 * single comma. The fixture's Ask builds the dialog over the string chosen, fills it with shares,
 * and runs it modally while a ModalAnswerer acts on it. It returns ShowModal's result. chosen
 * starts as "earlier", so a refused dialog shows it untouched.
 */
#include "uploader/window/ShareQueryDlg.h"

#include "tests/shell/WindowTestSupport.h"

#include <wx/combobox.h>

namespace {

// Of these, only "public,rw" and "Media,rw" qualify; "video,RW" differs in case.
const std::vector<wxString> Shares = {"public,rw", "music,r", "video,RW", "Media,rw"};

TEST(ShareQueryDlgShares, OnlyExactlyReadWriteSharesAreOffered)
{
    const wxArrayString names = ShareQueryDlg::WritableShares(Shares);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "public");
    EXPECT_EQ(names[1], "Media");
    // No flag, an empty flag, and a third field are all refused.
    EXPECT_TRUE(ShareQueryDlg::WritableShares({"x", "y,", "z,rw,extra"}).empty());
}

class ShareQueryDlgTest : public WindowTest {
protected:
    // Shows the chooser over the given shares and answers it with action.
    int Ask(const std::vector<wxString>& shares, ModalAnswerer::Action action)
    {
        ModalAnswerer answerer;
        answerer.Then(std::move(action));
        // The dialog writes its answer into chosen.
        ShareQueryDlg dlg(nullptr, chosen);
        dlg.FillShareList(shares);
        return dlg.ShowModal();
    }

    static void Click(wxDialog& dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(click);
    }

    wxString chosen = "earlier";
};

TEST_F(ShareQueryDlgTest, OKHandsOverTheSelectedShare)
{
    wxSize shown;
    EXPECT_EQ(Ask(Shares,
                  [&shown](wxDialog& dialog) {
                      shown = dialog.GetSize();
                      Click(dialog, ShareQueryDlg::ID_OK);
                  }),
              1);
    EXPECT_EQ(chosen, "public");
    // Shown at least at its full size (more where its texts need it), not
    // collapsed by the toolkit.
    EXPECT_GE(shown.x, 300);
    EXPECT_GE(shown.y, 205);

    EXPECT_EQ(Ask(Shares,
                  [](wxDialog& dialog) {
                      // Index 1 is "Media", since only the two writable names are listed.
                      static_cast<ShareQueryDlg&>(dialog).ShareCombo()->SetSelection(1);
                      Click(dialog, ShareQueryDlg::ID_OK);
                  }),
              1);
    EXPECT_EQ(chosen, "Media");
}

// The toolkit shrank a chooser whose client size was set before it was first
// shown to a single pixel.
TEST_F(ShareQueryDlgTest, ShownChooserKeepsItsSize)
{
    wxSize shown;
    Ask(Shares, [&shown](wxDialog& dialog) {
        // Yielding lets the toolkit lay out the shown dialog before it is measured.
        wxYield();
        shown = dialog.GetSize();
    });
    EXPECT_GE(shown.x, 300);
    EXPECT_GE(shown.y, 160);
}

TEST_F(ShareQueryDlgTest, OKWithoutAWritableShareHandsOverAnEmptyName)
{
    EXPECT_EQ(Ask({"music,r"}, [](wxDialog& dialog) { Click(dialog, ShareQueryDlg::ID_OK); }), 1);
    // With no writable share, OK still returns 1 but hands over an empty name.
    EXPECT_EQ(chosen, "");
}

TEST_F(ShareQueryDlgTest, CancelEscAndTheCloseBoxAllRefuseAndKeepTheEarlierShare)
{
    const struct {
        const char* way;
        ModalAnswerer::Action action;
    } ways[] = {
        {"Cancel", [](wxDialog& dialog) { Click(dialog, ShareQueryDlg::ID_Cancel); }},
        {"Esc",
         [](wxDialog& dialog) {
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(&dialog);
             dialog.ProcessWindowEvent(key);
         }},
        {"close box", [](wxDialog& dialog) { dialog.Close(); }},
    };
    for (const auto& way : ways) {
        // Each way returns Cancelled and leaves chosen as "earlier".
        EXPECT_EQ(Ask(Shares, way.action), ShareQueryDlg::Cancelled) << way.way;
        EXPECT_EQ(chosen, "earlier") << way.way;
    }
}

} // namespace
