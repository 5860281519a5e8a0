#include "shell/DeviceListCtrl.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "shell/DeviceStatusName.h"

namespace {

enum Column { StatusColumn, NameColumn, AddressColumn };

} // namespace

DeviceListCtrl::DeviceListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               const LodestarController& controller)
    : wxListCtrl(parent, id, position, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME),
      controller(controller)
{
}

void DeviceListCtrl::Fill()
{
    keys.clear();
    keys.reserve(controller.allDevices.size());
    for (const auto& entry : controller.allDevices)
        keys.push_back(entry.first);
    // Emptied first, so no row keeps the selection of another device.
    DeleteAllItems();
    SetItemCount(static_cast<long>(keys.size()));
    Refresh();
}

void DeviceListCtrl::Clear()
{
    keys.clear();
    ClearAll();
}

NAS* DeviceListCtrl::DeviceAt(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= keys.size())
        return nullptr;
    auto& devices = const_cast<LodestarController&>(controller).allDevices;
    const auto found = devices.find(keys[static_cast<size_t>(row)]);
    return found != devices.end() ? &found->second : nullptr;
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
