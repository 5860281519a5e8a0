#pragma once

#include <wx/string.h>

// What the device's answer code to the setup request means for the wizard's
// wait. Every value ends the wait except "no answer yet", so a device that
// answers with a code the program does not know still lets the user go on.
class SetupOutcome
{
public:
    enum class Kind { Waiting, Succeeded, Failed };

    // The current device's result while no answer has come.
    static constexpr int Pending = -1;

    static SetupOutcome Of(int result);

    // Progress reports are one byte; the gauge and its text show 0 to 100.
    static int ClampPercent(int percent);

    Kind kind = Kind::Waiting;
    // The translated failure message; empty unless the setup failed.
    wxString message;
};
