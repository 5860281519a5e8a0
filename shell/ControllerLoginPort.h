#pragma once

#include "shell/LoginPort.h"

class LodestarController;

// The login pop-up's view of the real controller: requests go through it,
// and the answer is read from its current device (none: no answer ever,
// so the wait times out).
class ControllerLoginPort : public LoginPort {
public:
    explicit ControllerLoginPort(LodestarController& controller) : controller(controller) {}

    void SendAuth(const wxString& user, const wxString& password, bool shareRequest, bool ftpRequest) override;
    int LoginResult() const override;
    void SetLoginResult(int result) override;
    wxArrayString ShareList() const override;

private:
    LodestarController& controller;
};
