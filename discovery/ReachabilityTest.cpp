#include "discovery/ReachabilityTest.h"

#include "discovery/IsSameSubnet.h"

#include <cerrno>
#include <chrono>
#include <wx/log.h>

ReachabilityTest::ReachabilityTest(const wxString& url, const wxString& host, const wxString& localAddress,
                                   const wxString& localMask)
    : url(url), host(host), localAddress(localAddress), localMask(localMask),
      probe(localAddress.ToStdString(), host.ToStdString(), WebPort, std::chrono::seconds(LimitSeconds))
{
}

bool ReachabilityTest::IsDone()
{
    if (!done)
    {
        const ConnectProbe::Outcome outcome = probe.Check();
        if (outcome != ConnectProbe::Outcome::Pending)
            Conclude(outcome);
    }
    return done;
}

void ReachabilityTest::Conclude(ConnectProbe::Outcome outcome)
{
    done = true;
    switch (outcome)
    {
    case ConnectProbe::Outcome::Connected:
        wxLogMessage("TestConnection() to %s successes!!!", url);
        result = true;
        break;
    case ConnectProbe::Outcome::Refused:
        wxLogMessage("Error occurs while TestConnection() to %s: %d", url, probe.Error());
        result = IsSameSubnet(localAddress, host, localMask);
        break;
    default:
        if (probe.Error() == ETIMEDOUT)
            wxLogMessage("TestConnection() can not connect to %s but no error occur!!!", url);
        else
            wxLogMessage("Error occurs while TestConnection() to %s: %d", url, probe.Error());
        result = false;
        break;
    }
}
