#pragma once

#include <wx/string.h>

#include <functional>

// What a tool asks of the login pop-up: the request flags and flag word it
// opens with and the caller's variables, which the pop-up fills in. The
// application answers it with Lodestar_PopLogin; tests answer it directly.
struct LoginPrompt {
    unsigned char shareRequest = 0;
    unsigned char ftpRequest = 0;
    wxString user;
    wxString password;
    bool remember = false;
    bool guest = false;
    // Whether the remember and guest variables are handed to the pop-up.
    bool offersRemember = true;
    bool offersGuest = false;
    int flags = 0;
};

// Shows the login pop-up; true when the device accepted the login.
using LoginAsker = std::function<bool(LoginPrompt& prompt)>;
