/*
 * Waits for the device's answer to the network settings. StartWait zeroes the tick count, starts a
 * one-second timer and tells the controller an answer is expected. Success copies the answered
 * addressing into the current device and goes to the next page. A refusal, or 41 ticks
 * (++tickCount > 40), stops the wait, warns the user and returns to the previous page.
 */
#include "wizard/LodestarInitWiz_CheckNet.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"

#include <wx/animate.h>

wxBEGIN_EVENT_TABLE(LodestarInitWiz_CheckNet, LodestarInitWiz_PageBase)
    EVT_TIMER(LodestarInitWiz_CheckNet::ID_Timer, LodestarInitWiz_CheckNet::OnTimer)
wxEND_EVENT_TABLE()

LodestarInitWiz_CheckNet::LodestarInitWiz_CheckNet(Lodestar_MainDlg* parent)
    : LodestarInitWiz_PageBase(parent), timer(this, ID_Timer)
{
    SetPageTitle(_("Check Network Connection"));
    SetStep(1, 3);
    animation = new wxAnimationCtrl(this, wxID_ANY, wxNullAnimation, wxPoint(300, 162), wxDefaultSize,
                                    wxAC_DEFAULT_STYLE);
    if (animation->LoadFile("resource/loading.gif"))
        animation->Play();
    PageButtonMask = DefaultButtons;
    EnableButtons(false);
    included = false;
}

void LodestarInitWiz_CheckNet::StartWait()
{
    tickCount = 0;
    tickLimit = TickLimit;
    timer.Start(1000);
    // Only while this is set are network answers handed to this page.
    Controller().networkAnswerExpected = true;
}

void LodestarInitWiz_CheckNet::StopWaiting()
{
    timer.Stop();
    Controller().networkAnswerExpected = false;
}

void LodestarInitWiz_CheckNet::OnNetworkSetSucceeded(const NAS& answer)
{
    NAS* current = Controller().currentDevice;
    // Answers that come outside a wait, or with no current device, are ignored.
    if (!IsWaiting() || !current)
        return;
    current->ip1 = answer.ip1;
    current->mask1 = answer.mask1;
    current->gateway1 = answer.gateway1;
    current->lan1Dhcp = answer.lan1Dhcp;
    current->dns1 = answer.dns1;
    current->dns2 = answer.dns2;
    current->dnsFromDhcp = answer.dnsFromDhcp;
    // The wait stops before the page moves on, so a late tick or answer cannot act a second time.
    StopWaiting();
    wxCommandEvent next;
    LodestarInitWiz_PageBase::OnNext(next);
}

void LodestarInitWiz_CheckNet::OnNetworkSetFailed()
{
    if (IsWaiting())
        FallBack(_("Network Setting failed. Please try again."));
}

void LodestarInitWiz_CheckNet::OnTimer(wxTimerEvent&)
{
    if (IsWaiting() && ++tickCount > tickLimit)
        FallBack(_("Configuration timeout. Please try again."));
}

void LodestarInitWiz_CheckNet::FallBack(const wxString& message)
{
    StopWaiting();
    Warn(message);
    // With no previous page the user stays here after the warning.
    if (prevPage)
        GoTo(prevPage);
}
