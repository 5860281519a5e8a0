#include "shell/OpenPopupMenus.h"

#include <wx/event.h>
#include <wx/menu.h>

#include <algorithm>
#include <dlfcn.h>
#include <utility>

namespace {

// The toolkit's menus are GTK menus, which the toolkit has no call to hide.
// GTK is loaded with the toolkit; its call is looked up rather than built
// against, so the build needs no GTK headers for this one call.
void Hide(wxMenu& menu)
{
    using Popdown = void (*)(void*);
    static const auto popdown = reinterpret_cast<Popdown>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
    if (popdown && menu.m_menu)
        popdown(menu.m_menu);
}

} // namespace

OpenPopupMenus::OpenPopupMenus()
{
    wxEvtHandler::AddFilter(this);
}

OpenPopupMenus::~OpenPopupMenus()
{
    wxEvtHandler::RemoveFilter(this);
}

// Hiding a menu ends its loop at the loop's next turn. The list is emptied
// whether or not the toolkit tells of each close, so no menu it forgot to
// report can hold the exit.
void OpenPopupMenus::CloseAll()
{
    ending = true;
    const std::vector<wxMenu*> menus = std::move(open);
    open.clear();
    for (wxMenu* menu : menus)
        Hide(*menu);
}

int OpenPopupMenus::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE)
        return Event_Skip;
    wxMenu* const menu = static_cast<wxMenuEvent&>(event).GetMenu();
    if (!menu)
        return Event_Skip;
    open.erase(std::remove(open.begin(), open.end(), menu), open.end());
    if (type == wxEVT_MENU_OPEN) {
        open.push_back(menu);
        if (ending)
            Hide(*menu);
    }
    return Event_Skip;
}
