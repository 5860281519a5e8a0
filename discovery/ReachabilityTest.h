#pragma once

#include "platform/ConnectAttempt.h"

#include <memory>
#include <wx/string.h>

// Whether a device answers on its web port, found out without blocking the
// GUI thread: the connect is under way when the test is made, and IsDone()
// looks at it without waiting. An accepted or a refused connect both prove
// that the device is there; a time-out, no route or any other failure means
// unreachable.
class ReachabilityTest
{
public:
    static constexpr int WebPort = 80;
    static constexpr int LimitSeconds = 10;

    // url is what the log names (escaped: the device chose it).
    ReachabilityTest(const wxString& url, std::unique_ptr<ConnectAttempt> attempt);

    bool IsDone();
    // Valid once IsDone() has said true.
    bool Result() const { return result; }

private:
    void Conclude(ConnectAttempt::Outcome outcome);

    wxString url;
    std::unique_ptr<ConnectAttempt> attempt;
    bool done = false;
    bool result = false;
};
