#pragma once

#include <functional>

// Turns the session's end (SIGTERM, SIGHUP) into a call on the GUI thread.
// The toolkit's own signal road is used: the real handler only notes the
// signal and wakes the event loop, which then runs the call, so nothing
// unsafe happens inside the signal handler. Needs the application object.
class SessionEndSignals {
public:
    // True when both signals are routed to the call.
    static bool Install(std::function<void()> onSessionEnd);

private:
    static void Dispatch(int signal);
    static std::function<void()>& Callback();
};
