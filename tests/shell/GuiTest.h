#pragma once

#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <vector>

class wxDialog;

// Whether the toolkit's GUI was started; main() sets it once. It is false
// only without DISPLAY: a DISPLAY that cannot be opened ends the run.
struct GuiAvailability {
    static bool available;
};

// Base of tests that open windows: reported skipped without a display.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GuiAvailability::available)
            GTEST_SKIP() << "no display: set DISPLAY (scripts/test.sh starts Xvfb)";
    }
};

// Answers modal dialogs so that no test waits on one: each dialog that is
// shown modally while this object lives gets the next queued action once its
// modal loop runs (the action sees the dialog fully initialised). A dialog
// that is still open after its action ends with kUnanswered, and dialogs
// beyond the queue end with kUnanswered at once, so a test fails instead of
// hanging.
class ModalAnswerer : public wxModalDialogHook {
public:
    using Action = std::function<void(wxDialog&)>;
    static constexpr int kUnanswered = -999;

    ModalAnswerer();
    ~ModalAnswerer() override;

    ModalAnswerer& Then(Action action);
    // Puts the action before those already queued.
    ModalAnswerer& First(Action action);
    // An action that just ends the dialog with the given code.
    static Action EndWith(int code);

    // Titles of the dialogs seen, in order, read when their action ran.
    const std::vector<wxString>& Titles() const { return titles; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void Answer(wxDialog* dialog, Action action);

    std::deque<Action> actions;
    std::vector<wxString> titles;
};
