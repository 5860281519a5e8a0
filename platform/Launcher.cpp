#include "platform/Launcher.h"

#include "platform/DesktopLauncher.h"

namespace {

Launcher* installed = nullptr;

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
