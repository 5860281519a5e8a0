/*
 * Shows the job queue as a virtual report list with Status, File Name and Percentage columns. Rows
 * are fetched from the queue on demand through RowAt, which keeps only the most recently read row.
 * ShowRows must be called after every change in the queue, because it drops that cached row and
 * tells the control what to repaint. Rows whose red flag is set are drawn in red.
 */
#include "uploader/window/FerryJobListCtrl.h"

#include <wx/intl.h>

namespace {

struct ColumnInfo {
    const char* title;
    int format;
    int width;
};

const ColumnInfo Columns[] = {
    {wxTRANSLATE("Status"), wxLIST_FORMAT_CENTRE, 100},
    {wxTRANSLATE("File Name"), wxLIST_FORMAT_LEFT, 400},
    {wxTRANSLATE("Percentage"), wxLIST_FORMAT_LEFT, 100},
};

} // namespace

FerryJobListCtrl::FerryJobListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                   const FerryJobQueue& queue)
    : wxListCtrl(parent, id, position, size, wxLC_REPORT | wxLC_HRULES | wxLC_VIRTUAL),
      queue(queue)
{
    for (size_t i = 0; i < WXSIZEOF(Columns); ++i)
        AppendColumn(wxGetTranslation(Columns[i].title), static_cast<wxListColumnFormat>(Columns[i].format),
                     Columns[i].width);
    errorAttr.SetTextColour(*wxRED);
    normalAttr.SetTextColour(*wxBLACK);
}

void FerryJobListCtrl::ShowRows(size_t count, const std::vector<size_t>* rows)
{
    // The cached row may be stale after any queue change, so it is dropped before anything is
    // repainted.
    cached.reset();
    // grew is true on any change of count, shrinking included; for example 10 to 12 resets the
    // item count and repaints everything, ignoring rows.
    const bool grew = static_cast<long>(count) != GetItemCount();
    if (grew)
        SetItemCount(static_cast<long>(count));
    if (!rows || grew) {
        Refresh();
        return;
    }
    // Named rows past the current count are skipped.
    for (size_t row : *rows)
        if (static_cast<long>(row) < GetItemCount())
            RefreshItem(static_cast<long>(row));
}

std::vector<int> FerryJobListCtrl::SelectedItems() const
{
    std::vector<int> items;
    for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        items.push_back(static_cast<int>(item));
    return items;
}

// All rows in one step: row by row, each would report its deselection.
void FerryJobListCtrl::ClearSelection()
{
    // Item -1 applies the state to every item; an empty list is left alone.
    if (GetItemCount() > 0)
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

const FerryJobQueue::Row* FerryJobListCtrl::RowAt(long item) const
{
    // Consecutive cells of the same row reuse one copy; a row the queue no longer has yields null
    // and is not cached.
    if (!cached || cached->first != item) {
        std::optional<FerryJobQueue::Row> row = queue.GetRow(static_cast<size_t>(item));
        if (!row)
            return nullptr;
        cached.emplace(item, std::move(*row));
    }
    return &cached->second;
}

wxString FerryJobListCtrl::OnGetItemText(long item, long column) const
{
    const FerryJobQueue::Row* row = RowAt(item);
    if (!row)
        return wxString();
    switch (column) {
    case StatusColumn:
        return row->statusText;
    case NameColumn:
        return row->name;
    default:
        // Every column after Name shows the percentage.
        return row->percent;
    }
}

wxItemAttr* FerryJobListCtrl::OnGetItemAttr(long item) const
{
    const FerryJobQueue::Row* row = RowAt(item);
    // Rows the queue no longer has are drawn in the normal colour.
    return row && row->red ? &errorAttr : &normalAttr;
}
