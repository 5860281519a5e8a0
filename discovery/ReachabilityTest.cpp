/*
 * Polls an already running connect attempt and turns its outcome into yes or no. Each IsDone call
 * checks the attempt once until it stops being pending. Conclude then logs the outcome once and
 * fixes the result, after which the attempt is never checked again.
 */
#include "discovery/ReachabilityTest.h"

#include "discovery/LogSafeText.h"

#include <cerrno>
#include <wx/log.h>

ReachabilityTest::ReachabilityTest(const wxString& url, std::unique_ptr<ConnectAttempt> attempt)
    : url(LogSafeText(url)), attempt(std::move(attempt))
{
}

bool ReachabilityTest::IsDone()
{
    if (!done)
    {
        const ConnectAttempt::Outcome outcome = attempt->Check();
        if (outcome != ConnectAttempt::Outcome::Pending)
            Conclude(outcome);
    }
    return done;
}

void ReachabilityTest::Conclude(ConnectAttempt::Outcome outcome)
{
    done = true;
    switch (outcome)
    {
    case ConnectAttempt::Outcome::Connected:
        wxLogMessage("TestConnection() to %s successes!!!", url);
        result = true;
        break;
    case ConnectAttempt::Outcome::Refused:
        wxLogMessage("Error occurs while TestConnection() to %s: %d", url, attempt->Error());
        result = true;
        break;
    default:
        // A time-out gets its own message, while any other failure is logged with its error
        // number.
        if (attempt->Error() == ETIMEDOUT)
            wxLogMessage("TestConnection() can not connect to %s but no error occur!!!", url);
        else
            wxLogMessage("Error occurs while TestConnection() to %s: %d", url, attempt->Error());
        result = false;
        break;
    }
}
