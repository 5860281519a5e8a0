/*
 * Keeps the installed launcher and the single failure handler in file-level state; Current falls
 * back to a desktop launcher built at first use.
 */
#include "platform/Launcher.h"

#include "platform/DesktopLauncher.h"

namespace {

Launcher* installed = nullptr;
Launcher::FailureHandler failureHandler;

} // namespace

Launcher& Launcher::Current()
{
    static DesktopLauncher desktop;
    return installed ? *installed : desktop;
}

void Launcher::Use(Launcher* launcher)
{
    installed = launcher;
}

void Launcher::SetFailureHandler(FailureHandler handler)
{
    failureHandler = std::move(handler);
}

void Launcher::ReportFailure(Target target, const wxString& shown)
{
    if (failureHandler)
        failureHandler(target, shown);
}

wxString Launcher::Shown(const wxString& address)
{
    // BeforeFirst returns the whole text when there is no '?', so an address without a query is
    // shown unchanged.
    return address.BeforeFirst('?');
}
