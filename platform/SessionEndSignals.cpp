#include "platform/SessionEndSignals.h"

#include <wx/app.h>

#include <csignal>

bool SessionEndSignals::Install(std::function<void()> onSessionEnd)
{
    if (!wxTheApp)
        return false;
    Callback() = std::move(onSessionEnd);
    const bool term = wxTheApp->SetSignalHandler(SIGTERM, &SessionEndSignals::Dispatch);
    const bool hangUp = wxTheApp->SetSignalHandler(SIGHUP, &SessionEndSignals::Dispatch);
    return term && hangUp;
}

void SessionEndSignals::Dispatch(int)
{
    if (Callback())
        Callback()();
}

std::function<void()>& SessionEndSignals::Callback()
{
    static std::function<void()> callback;
    return callback;
}
