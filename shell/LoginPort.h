#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// What the login pop-up needs of the controller and its current device:
// sending the login request and the fields the answer dispatch fills in.
// The application implements it over LodestarController; tests implement it
// to play the device.
class LoginPort {
public:
    virtual ~LoginPort() = default;

    // Sends the login request for the current device. False when nothing
    // was sent: no device, or entries too long for the request.
    virtual bool SendAuth(const wxString& user, const wxString& password, bool shareRequest,
                          bool ftpRequest) = 0;
    // The pop-up no longer waits: a login answer that comes later is no
    // answer to anything.
    virtual void EndLoginWait() = 0;

    // The current device's login result: -1 while no answer has come,
    // 0 accepted, 1 no such user, 2 incorrect password. -1 without a device.
    virtual int LoginResult() const = 0;
    virtual void SetLoginResult(int result) = 0;

    // The current device's share list, entries "name,perm".
    virtual wxArrayString ShareList() const = 0;
};
