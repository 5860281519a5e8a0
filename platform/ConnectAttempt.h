#pragma once

// A TCP connect in progress, looked at without waiting. The real one is
// ConnectProbe; tests put in attempts whose outcome they decide.
class ConnectAttempt
{
public:
    enum class Outcome
    {
        Pending,
        Connected,
        Refused, // the peer answered the connect with a reset
        Failed,  // anything else: bind, route, time limit, bad address
    };

    virtual ~ConnectAttempt() = default;

    // Pending until the connect has ended; then always the same outcome.
    virtual Outcome Check() = 0;
    // The errno behind Refused or Failed (ETIMEDOUT for the time limit).
    virtual int Error() const = 0;
};
