/*
 * Shows a long message through ShowToolMessageBox while ModalAnswerer intercepts the dialog. The
 * test records the dialog's size and text and closes it with wxID_OK. It then checks that the box
 * is narrower than 640 pixels and that the text was wrapped for display but not rewritten.
 */
#include "shell/ToolMessageBox.h"

#include "tests/shell/GuiTest.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

namespace {

class ToolMessageBoxTest : public GuiTest {};

TEST_F(ToolMessageBoxTest, ALongMessageIsBrokenIntoLinesNotStretchedAcrossTheScreen)
{
    const wxString message = "Nothing was sent to the device: a password or another entry is too long, or contains "
                             "a character the device cannot take. Please shorten it and try again.";
    wxSize size;
    wxString shown;
    ModalAnswerer answerer;
    // The generic box announces itself to the modal hooks twice.
    answerer.Then([&](wxDialog& d) {
        size = d.GetSize();
        // The dialog reaches the hook as a wxDialog, so it is cast to the message-dialog base to
        // read back the text it was given.
        shown = dynamic_cast<wxMessageDialogBase&>(d).GetMessage();
        d.EndModal(wxID_OK);
    });
    // Answers the box's second announcement without acting, since the first answer already ended
    // it.
    answerer.Then([](wxDialog&) {});
    EXPECT_EQ(ShowToolMessageBox(message, "Error", wxOK | wxICON_EXCLAMATION, nullptr), wxID_OK);
    EXPECT_LT(size.x, 640) << "one line of the whole sentence would be far wider";
    EXPECT_GT(size.y, 0);
    EXPECT_EQ(shown, message) << "the message itself is not changed";
}

} // namespace
