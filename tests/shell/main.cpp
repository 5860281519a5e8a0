// GoogleTest main for the shell's tests: starts the toolkit's GUI when a
// display is there (scripts/test.sh runs a private Xvfb), so that window
// tests can run; without one they skip.
#include "tests/shell/GuiTest.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>

namespace {

class TestApp : public wxApp {
public:
    // The test runner's command line is not the toolkit's business.
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool StartGui(char* program)
{
    wxApp::SetInstance(new TestApp);
    int argc = 1;
    char* argv[] = { program, nullptr };
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    GuiAvailability::available = !listing && HasDisplay() && StartGui(argv[0]);
    const int result = RUN_ALL_TESTS();
    if (GuiAvailability::available) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return result;
}
