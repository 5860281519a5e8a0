#include "shell/DeviceListCtrl.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/DeviceStatusName.h"

#include <algorithm>

namespace {

enum Column { StatusColumn, NameColumn, AddressColumn };

} // namespace

DeviceListCtrl::DeviceListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               LodestarController& controller)
    : wxListCtrl(parent, id, position, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME),
      controller(controller)
{
}

// Between fills the map grows, or a device gives way to another (it is
// emptied together with the list), so a map of the same size from which no
// device went holds the same devices in the same order: then only the
// selection goes and the rows in view are drawn again.
void DeviceListCtrl::Fill()
{
    if (keys.size() != controller.allDevices.size() || forgotten != controller.ForgottenDevices()) {
        forgotten = controller.ForgottenDevices();
        keys.clear();
        keys.reserve(controller.allDevices.size());
        for (const auto& entry : controller.allDevices)
            keys.push_back(entry.first);
        SetItemCount(static_cast<long>(keys.size()));
    }
    ClearSelectedRows();
    if (!keys.empty())
        RefreshItems(GetTopItem(), std::min<long>(GetTopItem() + GetCountPerPage(), GetItemCount() - 1));
}

void DeviceListCtrl::ClearSelectedRows()
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void DeviceListCtrl::Clear()
{
    keys.clear();
    ClearAll();
}

NAS* DeviceListCtrl::DeviceAt(long row) const
{
    const wxString key = KeyAt(row);
    if (key.empty())
        return nullptr;
    const auto found = controller.allDevices.find(key);
    return found != controller.allDevices.end() ? &found->second : nullptr;
}

wxString DeviceListCtrl::KeyAt(long row) const
{
    return row >= 0 && static_cast<size_t>(row) < keys.size() ? keys[static_cast<size_t>(row)] : wxString();
}

wxString DeviceListCtrl::OnGetItemText(long row, long column) const
{
    const NAS* device = DeviceAt(row);
    if (!device)
        return wxString();
    switch (column) {
    case StatusColumn:
        return DeviceStatusName(static_cast<int8_t>(device->status));
    case NameColumn:
        return device->GetHostname();
    case AddressColumn:
        return controller.ReachableAddress(*device);
    default:
        return wxString();
    }
}
