#pragma once

#include <wx/listctrl.h>

#include <vector>

class LodestarController;
class NAS;

// The device list's rows, drawn from the controller's device map when they
// come into view: thousands of devices cost one key each, and a refill costs
// no more than a copy of the keys.
class DeviceListCtrl : public wxListCtrl {
public:
    DeviceListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                   LodestarController& controller);

    // One row per device of the map, in the map's order; the selection is cleared.
    void Fill();
    // No rows and no columns, as at creation.
    void Clear();

    // The device of a row; null when it has left the map since the last fill.
    NAS* DeviceAt(long row) const;
    // The map's key of a row's device; empty for no row.
    wxString KeyAt(long row) const;

protected:
    wxString OnGetItemText(long row, long column) const override;

private:
    void ClearSelectedRows();

    LodestarController& controller;
    std::vector<wxString> keys;
    // The controller's count of forgotten devices at the last fill.
    unsigned forgotten = 0;
};
