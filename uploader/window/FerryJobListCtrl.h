#pragma once

#include "uploader/FerryJobQueue.h"

#include <wx/listctrl.h>

#include <optional>

// The job list as a virtual list: it keeps no rows of its own but asks the
// queue for the few rows on screen, so tens of thousands of jobs cost no
// more to show than ten.
class FerryJobListCtrl : public wxListCtrl {
public:
    enum Column { StatusColumn, NameColumn, PercentColumn };

    FerryJobListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                     const FerryJobQueue& queue);

    // Shows the queue's rows as they are now; the rows named change, or all
    // of them when rows is null.
    void ShowRows(size_t count, const std::vector<size_t>* rows);

    // Rows the user has selected, ascending.
    std::vector<int> SelectedItems() const;
    void ClearSelection();

    // What a row shows, read from the queue.
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    const FerryJobQueue::Row* RowAt(long item) const;

    const FerryJobQueue& queue;
    // A row is read once per repaint, not once per cell.
    mutable std::optional<std::pair<long, FerryJobQueue::Row>> cached;
    mutable wxItemAttr errorAttr;
    mutable wxItemAttr normalAttr;
};
