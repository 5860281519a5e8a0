#include "platform/SessionEndSignals.h"

#include <wx/app.h>

#include <csignal>

bool SessionEndSignals::Install(std::function<void()> onSessionEnd)
{
    // The console base of the application object: this library links only
    // wxBase, where a cast down to the GUI application has no type to check.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app)
        return false;
    Callback() = std::move(onSessionEnd);
    const bool term = app->SetSignalHandler(SIGTERM, &SessionEndSignals::Dispatch);
    const bool hangUp = app->SetSignalHandler(SIGHUP, &SessionEndSignals::Dispatch);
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
