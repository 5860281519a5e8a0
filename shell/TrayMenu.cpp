/*
 * Builds the notification-area menu as plain data from a snapshot of state, so the icon code only
 * turns entries into menu items. Entries come in a fixed order: window toggle, optional bucket
 * toggle, separator, autostart check, optional stay-on-top check, separator, About, Exit.
 */
#include "shell/TrayMenu.h"

#include <wx/intl.h>

namespace {

// The uploader's entries only make sense for a device with a usable volume.
bool DiskConditionHolds(const TrayMenuState& state)
{
    // A volume type of "NONE" or an empty one counts as no volume, as does a zero disk count.
    return state.hasCurrentDevice && state.diskCount != 0 && !state.volumeType.empty() &&
           state.volumeType != "NONE";
}

TrayMenuEntry Normal(int id, const wxString& label, bool enabled = true)
{
    return { id, label, wxITEM_NORMAL, false, enabled };
}

TrayMenuEntry Check(int id, const wxString& label, bool checked, bool enabled = true)
{
    return { id, label, wxITEM_CHECK, checked, enabled };
}

TrayMenuEntry Separator()
{
    // The default members make a separator: id wxID_SEPARATOR and kind wxITEM_SEPARATOR.
    return {};
}

TrayMenuEntry WindowEntry(const TrayMenuState& state)
{
    // With no remembered device the only window to toggle is the device list.
    if (!state.deviceRemembered)
        return Normal(ID_TRAY_SEEKER, state.deviceListShown ? _("Hide Seeker") : _("Show Seeker"));
    // The main screen entry is greyed while the device list is up.
    return Normal(ID_TRAY_MAIN_SCREEN,
                  state.mainWindowShown ? _("Hide Main Screen") : _("Show Main Screen"),
                  !state.deviceListShown);
}

TrayMenuEntry BucketEntry(const TrayMenuState& state)
{
    const bool visible = state.dropWindowShown && !state.dropWindowMinimised;
    const wxString verb = visible ? _("Hide ") : _("Show ");
    return Normal(ID_TRAY_BUCKET, verb + _("Ferry") + _(" bucket"), DiskConditionHolds(state));
}

TrayMenuEntry AutoStartEntry(bool classic, bool runAtStartup)
{
    const wxString product = classic ? _("Ferry") : _("Lodestar");
    return Check(ID_TRAY_AUTO_START, _("Enable ") + product + _(" when system starts up"),
                 runAtStartup);
}

TrayMenuEntry StayOnTopEntry(const TrayMenuState& state)
{
    return Check(ID_TRAY_STAY_ON_TOP, _("Ferry") + _(" stays on top"), state.dropWindowOnTop,
                 DiskConditionHolds(state));
}

} // namespace

std::optional<TrayMenu> ComposeTrayMenu(const TrayMenuState& state)
{
    if (state.setupBusy)
        return std::nullopt;

    TrayMenu menu;
    if (state.hasCurrentDevice)
        menu.title = state.hostName;
    // A classicModel flag without a current device adds none of the classic entries and names the
    // product Lodestar.
    const bool classic = state.hasCurrentDevice && state.classicModel;

    menu.entries.push_back(WindowEntry(state));
    if (classic && state.uploaderSetUp)
        menu.entries.push_back(BucketEntry(state));
    menu.entries.push_back(Separator());
    menu.entries.push_back(AutoStartEntry(classic, state.runAtStartup));
    if (classic)
        menu.entries.push_back(StayOnTopEntry(state));
    menu.entries.push_back(Separator());
    menu.entries.push_back(Normal(ID_TRAY_ABOUT, _("About")));
    menu.entries.push_back(Normal(ID_TRAY_EXIT, _("Exit")));
    return menu;
}
