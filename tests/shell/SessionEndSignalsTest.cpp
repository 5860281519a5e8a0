/*
 * Checks that SIGTERM and SIGHUP raised after SessionEndSignals::Install do not run the callback
 * inside the handler. Instead, each one leads to exactly one call once the event loop is pumped,
 * within five seconds.
 */
#include "platform/SessionEndSignals.h"

#include "tests/shell/GuiTest.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <csignal>

namespace {

using SessionEndSignalsTest = GuiTest;

TEST_F(SessionEndSignalsTest, TermAndHangUpBecomeACallOnTheEventLoop)
{
    int calls = 0;
    ASSERT_TRUE(SessionEndSignals::Install([&calls] { ++calls; }));
    for (const int signal : { SIGTERM, SIGHUP }) {
        const int before = calls;
        // std::raise returns only after the handler has run, so an unchanged count here shows the
        // callback was deferred and not called from the handler.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(calls, before) << "not inside the signal handler";
        wxStopWatch watch;
        // Yields to the event loop every 5 ms until the call lands, giving up after 5000 ms so a
        // lost signal fails the check rather than hanging.
        while (calls == before && watch.Time() < 5000) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(calls, before + 1) << signal;
    }
    // Replaces the counting callback with one that does nothing, so a later signal cannot touch
    // calls after this test's stack frame is gone.
    SessionEndSignals::Install([] {});
}

} // namespace
