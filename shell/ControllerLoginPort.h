#pragma once

#include "shell/LoginPort.h"

class LodestarController;

// The login pop-up's view of the controller: the request goes out through
// it, and the answer dispatch writes the result and the shares into its
// current device.
class ControllerLoginPort : public LoginPort {
public:
    explicit ControllerLoginPort(LodestarController& controller);

    bool SendAuth(const wxString& user, const wxString& password, bool shareRequest, bool ftpRequest) override;
    void EndLoginWait() override;
    int LoginResult() const override;
    void SetLoginResult(int result) override;
    wxArrayString ShareList() const override;

private:
    LodestarController& controller;
};
