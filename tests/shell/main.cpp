// GoogleTest main for the shell's tests: starts the toolkit's GUI when
// DISPLAY names a display (scripts/test.sh runs a private Xvfb), so that
// window tests can run; without DISPLAY they report themselves skipped. A
// DISPLAY that cannot be opened fails the run rather than skipping the
// window tests unseen.
#include "tests/shell/GuiTest.h"
#include "tests/shell/LanguageGuard.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>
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

const char* Display()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display ? display : nullptr;
}

// A failed attempt to start the GUI leaves the toolkit unusable even for the
// tests without windows, so a local display is looked for first.
bool DisplayExists(const char* display)
{
    if (display[0] != ':')
        return true;
    const std::string number = std::string(display + 1).substr(0, std::string(display + 1).find('.'));
    return access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0;
}

// CTest runs each test in a process of its own, where a test that leaves
// the language changed harms nobody; run as one process, the tests after it
// would see another language. So every test is held to leave it as it found
// it, and is failed (and the language put back) when it does not.
class LanguageLeakCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before = LanguageGuard::State(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (LanguageGuard::State() == before)
            return;
        ADD_FAILURE() << "the test leaves the program's language changed (hold a LanguageGuard)";
        before.Restore();
    }

    LanguageGuard::State before;
};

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
    const char* display = Display();
    GuiAvailability::available = !listing && display && DisplayExists(display) && StartGui(argv[0]);
    if (!listing && display && !GuiAvailability::available) {
        std::fprintf(stderr, "DISPLAY=%s cannot be opened; unset DISPLAY to skip the window tests\n", display);
        return 1;
    }
    // Without a display the tests that need no window still need the
    // toolkit's base (translations, files, conversions).
    const bool baseOnly = !GuiAvailability::available && wxInitialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LanguageLeakCheck);
    const int result = RUN_ALL_TESTS();
    if (GuiAvailability::available) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    if (baseOnly)
        wxUninitialize();
    return result;
}
