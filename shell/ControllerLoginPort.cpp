#include "shell/ControllerLoginPort.h"

#include "discovery/LodestarController.h"

void ControllerLoginPort::SendAuth(const wxString& user, const wxString& password, bool shareRequest,
                                   bool ftpRequest)
{
    controller.SendAuth(user, password, shareRequest, ftpRequest);
}

int ControllerLoginPort::LoginResult() const
{
    return controller.currentDevice ? controller.currentDevice->result : -1;
}

void ControllerLoginPort::SetLoginResult(int result)
{
    if (controller.currentDevice)
        controller.currentDevice->result = result;
}

wxArrayString ControllerLoginPort::ShareList() const
{
    wxArrayString shares;
    if (controller.currentDevice) {
        for (const wxString& entry : controller.currentDevice->GetShareList())
            shares.push_back(entry);
    }
    return shares;
}
