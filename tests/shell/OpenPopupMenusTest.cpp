// An exit with a pop-up menu open: the menu runs its own loop until it is
// hidden, so the exit closes it as Escape does, and closes at once every
// menu that opens after. A menu that stayed open would hold this test until
// its time runs out.
#include "shell/OpenPopupMenus.h"

#include "tests/shell/GuiTest.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <memory>

namespace {

class OpenPopupMenusTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "Drop window", wxPoint(50, 50), wxSize(200, 150));
        frame->Show();
        menu = std::make_unique<wxMenu>();
        menu->Append(wxID_EXIT, "Exit");
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
    }

    wxFrame* frame = nullptr;
    // Made once the display is known to be there: a menu is a toolkit
    // widget, which cannot be made without one.
    std::unique_ptr<wxMenu> menu;
};

TEST_F(OpenPopupMenusTest, TheExitClosesTheOpenMenuAndEachThatOpensAfter)
{
    OpenPopupMenus menus;
    bool seenOpen = false;
    wxTimer steps;
    steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        seenOpen = seenOpen || menus.AnyOpen();
        if (seenOpen)
            menus.CloseAll();
    });
    steps.Start(20);
    EXPECT_TRUE(frame->PopupMenu(menu.get(), 10, 10));
    steps.Stop();
    ASSERT_TRUE(seenOpen) << "the open menu was not seen";
    EXPECT_FALSE(menus.AnyOpen());

    // Nothing runs any more that would close it; the exit does.
    frame->PopupMenu(menu.get(), 10, 10);
    EXPECT_FALSE(menus.AnyOpen());
}

} // namespace
