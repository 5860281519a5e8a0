#pragma once

#include "shell/LoginPrompt.h"

class LoginPort;
class wxWindow;

// Answers a tool's login prompt with the login pop-up over parent.
LoginAsker PopLoginAsker(LoginPort& port, wxWindow* parent);
