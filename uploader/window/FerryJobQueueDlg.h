#pragma once

#include "uploader/FerryJobObserver.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <atomic>
#include <functional>
#include <vector>

class FerryJobListCtrl;
class FerryJobQueue;
class NAS;
class wxBitmapButton;
class wxButton;
class wxPanel;
class wxListEvent;
class wxThreadEvent;

// The job queue window: every upload job with its status, file name and
// percentage, and the tools Pause, Resume, Remove, Open Destination Folder
// and Clear Completed. It only shows the queue and forwards the tools to it;
// threads change jobs in the queue, which wakes the window once, and the
// window then pulls what changed.
class FerryJobQueueDlg : public wxDialog, public FerryJobObserver {
public:
    enum {
        ID_Dialog = 8961,
        ID_Close = 8962,
        ID_JobList = 8965,
        ID_Pause = 8967,
        ID_Resume = 8968,
        ID_Remove = 8969,
        ID_OpenFolder = 8970,
        ID_ClearCompleted = 8971,
        ID_JobsChanged = 8972,
    };

    // The device the window names in its title and whose address Open
    // Destination Folder uses; null while there is none.
    using DeviceSource = std::function<const NAS*()>;

    FerryJobQueueDlg(wxWindow* parent, FerryJobQueue& queue, DeviceSource currentDevice);
    ~FerryJobQueueDlg() override;

    // Any thread: posts one wake-up unless one is already on its way.
    void OnJobsChanged() override;
    // Applies what changed in the queue to the list (the wake-up's handler).
    void RefreshJobList();

    FerryJobQueue& Queue() const { return queue; }
    FerryJobListCtrl* JobList() const { return jobList; }
    wxButton* Tool(int id) const;
    const std::vector<int>& SelectedRows() const { return selectedRows; }

    // The widths of the five tools, left to right, for the language in use.
    static std::vector<int> ToolWidths();

    void OnPause(wxCommandEvent& event);
    void OnResume(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnOpenFolder(wxCommandEvent& event);
    void OnClearCompleted(wxCommandEvent& event);

private:
    void CreateControls();
    void CreateToolbar();
    // The selection as the tools use it: rows in the order they were
    // selected, then any other selected row.
    std::vector<int> CollectSelection() const;
    void ForgetSelection();
    void UpdateOpenFolderTool();
    wxString Title() const;

    void OnJobsChangedEvent(wxThreadEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);

    FerryJobQueue& queue;
    DeviceSource currentDevice;
    std::atomic<bool> wakePending{false};
    wxBitmap background;
    wxPoint dragOffset;
    wxPanel* toolbar = nullptr;
    wxButton* pauseButton = nullptr;
    wxButton* resumeButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* openFolderButton = nullptr;
    wxButton* clearButton = nullptr;
    wxBitmapButton* closeButton = nullptr;
    FerryJobListCtrl* jobList = nullptr;
    std::vector<int> selectedRows;

    wxDECLARE_EVENT_TABLE();
};
