// GoogleTest main for the shell's tests: starts the toolkit's GUI when a
// display is there (scripts/test.sh runs a private Xvfb), so that window
// tests can run; without one they skip.
#include "tests/shell/GuiTest.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class TestApp : public wxApp {
public:
    // The test runner's command line is not the toolkit's business, and log
    // messages go to standard error rather than into message boxes that
    // would wait for a click.
    bool OnInit() override
    {
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        return true;
    }
};

// A failed attempt to start the GUI leaves the toolkit unusable even for the
// tests without windows, so a local display is looked for first.
bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    if (display[0] != ':')
        return true;
    const std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    return access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0;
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
    // Without a display the tests that need no window still need the
    // toolkit's base (translations, files, conversions).
    const bool baseOnly = !GuiAvailability::available && wxInitialize();
    const int result = RUN_ALL_TESTS();
    if (GuiAvailability::available) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    if (baseOnly)
        wxUninitialize();
    return result;
}
