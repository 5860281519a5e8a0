/*
 * Adapts the controller to the login pop-up's port. Sending the request and ending the wait pass
 * straight through. The login result and the share list are read from, and written to, the
 * controller's current device, with a fallback when there is none.
 */
#include "shell/ControllerLoginPort.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"

namespace {

// Result reported when the controller has no current device to hold one.
constexpr int NoAnswer = -1;

} // namespace

ControllerLoginPort::ControllerLoginPort(LodestarController& controller) : controller(controller)
{
}

bool ControllerLoginPort::SendAuth(const wxString& user, const wxString& password, bool shareRequest,
                                   bool ftpRequest)
{
    return controller.SendAuth(user, password, shareRequest, ftpRequest);
}

void ControllerLoginPort::EndLoginWait()
{
    controller.EndLoginWait();
}

int ControllerLoginPort::LoginResult() const
{
    return controller.currentDevice ? controller.currentDevice->result : NoAnswer;
}

void ControllerLoginPort::SetLoginResult(int result)
{
    if (controller.currentDevice)
        controller.currentDevice->result = result;
}

wxArrayString ControllerLoginPort::ShareList() const
{
    wxArrayString shares;
    if (controller.currentDevice)
        for (const wxString& share : controller.currentDevice->GetShareList())
            shares.Add(share);
    return shares;
}
