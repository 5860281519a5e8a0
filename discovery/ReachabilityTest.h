#pragma once

#include "platform/ConnectAttempt.h"

#include <memory>
#include <wx/string.h>

// Whether a device answers on its web port, found out without blocking the
// GUI thread: the connect is under way when the test is made, and IsDone()
// looks at it without waiting. A refusal still proves the device is there
// when it lies on the subnet of the local end; every other failure means
// unreachable.
class ReachabilityTest
{
public:
    static constexpr int WebPort = 80;
    static constexpr int LimitSeconds = 10;

    // url is what the log names (escaped: the device chose it); host the
    // address connected to from localAddress, whose subnet (under localMask)
    // a refusal is judged by.
    ReachabilityTest(const wxString& url, const wxString& host, const wxString& localAddress,
                     const wxString& localMask, std::unique_ptr<ConnectAttempt> attempt);

    bool IsDone();
    // Valid once IsDone() has said true.
    bool Result() const { return result; }

private:
    void Conclude(ConnectAttempt::Outcome outcome);

    wxString url;
    wxString host;
    wxString localAddress;
    wxString localMask;
    std::unique_ptr<ConnectAttempt> attempt;
    bool done = false;
    bool result = false;
};
