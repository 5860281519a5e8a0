/*
 * Runs the job queue window: a dialog with a painted background and title, a row of tool buttons
 * and a virtual job list. The queue reports changes through OnJobsChanged, which posts at most one
 * pending wake-up event; RefreshJobList then takes the queue's changes and tells the list which
 * rows to repaint. Selection is tracked both by the list and, in click order, by selectedRows, and
 * CollectSelection merges the two for the tools. Each tool disables its own button through
 * ToolBusy while it hands the selected rows to the queue. The window can be dragged by its
 * background and hidden with Esc or its close button.
 */
#include "uploader/window/FerryJobQueueDlg.h"

#include "discovery/CheckIPAddress.h"
#include "discovery/NAS.h"
#include "platform/Launcher.h"
#include "shell/ArialFont.h"
#include "shell/LanguageFlags.h"
#include "shell/LayoutFitter.h"
#include "shell/NetDriveServices.h"
#include "shell/PngResource.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/window/FerryJobListCtrl.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/panel.h>

#include <algorithm>

namespace {

const wxColour ToolbarColour(197, 206, 211);
// The close button, toolbar and list sit at fixed places on the background picture; CreateControls
// moves or widens them when the toolbar grows.
const wxPoint ClosePosition(610, 9);
const wxPoint ToolbarPosition(20, 90);
const wxSize ToolbarSize(610, 30);
constexpr int ToolHeight = 28;
const wxPoint ListPosition(20, 120);
const wxSize ListSize(610, 350);
const wxPoint TitlePosition(15, 58);

struct ToolInfo {
    int id;
    const char* picture;
    const char* label;
};

const ToolInfo Tools[] = {
    {FerryJobQueueDlg::ID_Pause, "./resource/toolbar/pause.png", wxTRANSLATE("Pause")},
    {FerryJobQueueDlg::ID_Resume, "./resource/toolbar/resume.png", wxTRANSLATE("Resume")},
    {FerryJobQueueDlg::ID_Remove, "./resource/toolbar/delete.png", wxTRANSLATE("Remove")},
    {FerryJobQueueDlg::ID_OpenFolder, "./resource/toolbar/folder.png", wxTRANSLATE("Open Destination Folder")},
    {FerryJobQueueDlg::ID_ClearCompleted, "./resource/toolbar/cleanup.png", wxTRANSLATE("Clear Completed")},
};

// Tool widths, left to right; languages with long labels need more room.
const std::vector<int> PlainWidths = {70, 85, 85, 200, 170};
// Each row of widths adds up to 610, the toolbar's width, and must list one width for each entry
// in Tools, in the same order.
const std::vector<int> ItalianWidths = {85, 85, 85, 195, 160};
const std::vector<int> RussianWidths = {70, 115, 105, 150, 170};
const std::vector<int> LongLabelWidths = {70, 100, 100, 185, 155};

bool IsDeviceAddress(const wxString& address)
{
    // Only an address for which CheckIPAddress returns 0 is used.
    return CheckIPAddress(address.utf8_string().c_str()) == 0;
}

// Disables a tool while its action runs, so that a second click waits.
class ToolBusy {
public:
    explicit ToolBusy(wxButton* tool) : tool(tool) { tool->Disable(); }
    // The destructor enables the tool again however its scope ends, early return included.
    ~ToolBusy() { tool->Enable(); }

private:
    wxButton* tool;
};

} // namespace

wxBEGIN_EVENT_TABLE(FerryJobQueueDlg, wxDialog)
    EVT_KEY_DOWN(FerryJobQueueDlg::OnKeyDown)
    EVT_CHAR_HOOK(FerryJobQueueDlg::OnCharHook)
    EVT_LEFT_DOWN(FerryJobQueueDlg::OnLeftDown)
    EVT_LEFT_UP(FerryJobQueueDlg::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(FerryJobQueueDlg::OnCaptureLost)
    EVT_MOTION(FerryJobQueueDlg::OnMotion)
    EVT_BUTTON(FerryJobQueueDlg::ID_Close, FerryJobQueueDlg::OnCloseButton)
    EVT_BUTTON(FerryJobQueueDlg::ID_Pause, FerryJobQueueDlg::OnPause)
    EVT_BUTTON(FerryJobQueueDlg::ID_Resume, FerryJobQueueDlg::OnResume)
    EVT_BUTTON(FerryJobQueueDlg::ID_Remove, FerryJobQueueDlg::OnRemove)
    EVT_BUTTON(FerryJobQueueDlg::ID_OpenFolder, FerryJobQueueDlg::OnOpenFolder)
    EVT_BUTTON(FerryJobQueueDlg::ID_ClearCompleted, FerryJobQueueDlg::OnClearCompleted)
    EVT_LIST_ITEM_SELECTED(FerryJobQueueDlg::ID_JobList, FerryJobQueueDlg::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(FerryJobQueueDlg::ID_JobList, FerryJobQueueDlg::OnItemDeselected)
    EVT_PAINT(FerryJobQueueDlg::OnPaint)
    EVT_CLOSE(FerryJobQueueDlg::OnClose)
    EVT_THREAD(FerryJobQueueDlg::ID_JobsChanged, FerryJobQueueDlg::OnJobsChangedEvent)
wxEND_EVENT_TABLE()

FerryJobQueueDlg::FerryJobQueueDlg(wxWindow* parent, FerryJobQueue& queue, DeviceSource currentDevice)
    : wxDialog(parent, ID_Dialog, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE | wxWANTS_CHARS | wxCLOSE_BOX),
      queue(queue),
      currentDevice(std::move(currentDevice))
{
    // The window takes the background picture's size; OnPaint scales the picture if the window
    // changes size later.
    background = LoadPngResource("./resource/ferry_bg.png");
    if (background.IsOk())
        SetClientSize(background.GetWidth(), background.GetHeight());
    if (wxFileExists("resource/icons/Ferry.ico"))
        SetIcon(wxIcon("resource/icons/Ferry.ico", wxBITMAP_TYPE_ICO));
    SetTitle(_("Ferry"));
    CreateControls();
    // From here on the queue reports to this window; the destructor clears the observer so the
    // queue never calls a destroyed window.
    queue.SetObserver(this);
    // The first fill shows whatever jobs the queue already holds.
    RefreshJobList();
}

FerryJobQueueDlg::~FerryJobQueueDlg()
{
    queue.SetObserver(nullptr);
}

void FerryJobQueueDlg::CreateControls()
{
    // The Ferry close picture is used when present, otherwise the shared one.
    const wxString closePicture =
        wxFileExists("resource/ferry_hk_close.png") ? "resource/ferry_hk_close.png" : "resource/hk_close.png";
    const wxBitmap close = LoadPngResource(closePicture);
    closeButton = new wxBitmapButton(this, ID_Close, close, ClosePosition, wxDefaultSize, wxBORDER_NONE | wxBU_EXACTFIT);
    closeButton->SetBitmapPressed(close);
    closeButton->SetCursor(wxCURSOR_HAND);
    CreateToolbar();
    // Tool labels longer than the toolbar widen the window, the list with it.
    const int wider = toolbar->GetSize().x - ToolbarSize.x;
    if (wider > 0) {
        SetClientSize(GetClientSize() + wxSize(wider, 0));
        closeButton->Move(ClosePosition + wxPoint(wider, 0));
    }
    // The list spans the toolbar's final width.
    jobList = new FerryJobListCtrl(this, ID_JobList, ListPosition, wxSize(toolbar->GetSize().x, ListSize.y), queue);
    jobList->SetFont(ArialFont(13));
    LayoutFitter::FitColumnTitles(jobList, FerryJobListCtrl::NameColumn);
}

std::vector<int> FerryJobQueueDlg::ToolWidths()
{
    // Italian is checked first, then Russian, then long labels.
    if (LanguageFlags::italian)
        return ItalianWidths;
    if (LanguageFlags::russian)
        return RussianWidths;
    return LanguageFlags::longLabels ? LongLabelWidths : PlainWidths;
}

// GTK's buttons hold their picture and label themselves, so the label is
// the button's own and a click on it is a click on the tool.
void FerryJobQueueDlg::CreateToolbar()
{
    toolbar = new wxPanel(this, wxID_ANY, ToolbarPosition, ToolbarSize);
    toolbar->SetBackgroundColour(ToolbarColour);
    const std::vector<int> widths = ToolWidths();
    // The order matches Tools, so each created button lands in its own member pointer.
    wxButton** buttons[] = {&pauseButton, &resumeButton, &removeButton, &openFolderButton, &clearButton};
    int x = 0;
    for (size_t i = 0; i < WXSIZEOF(Tools); ++i) {
        auto* button = new wxButton(toolbar, Tools[i].id, wxGetTranslation(Tools[i].label), wxPoint(x, 1),
                                    wxSize(widths[i], ToolHeight), wxBORDER_NONE);
        button->SetBitmap(LoadPngResource(Tools[i].picture), wxLEFT);
        button->SetBackgroundColour(ToolbarColour);
        button->SetFont(ArialFont(9));
        button->SetCursor(wxCURSOR_HAND);
        *buttons[i] = button;
        // With the plain widths the buttons start at x 0, 70, 155, 240 and 440, ending at 610.
        x += widths[i];
    }
    // Fitting may widen the toolbar past ToolbarSize; CreateControls measures the result.
    LayoutFitter::Fit(toolbar);
}

wxButton* FerryJobQueueDlg::Tool(int id) const
{
    // Null when no child has this id or it is not a button.
    return dynamic_cast<wxButton*>(FindWindow(id));
}

void FerryJobQueueDlg::OnJobsChanged()
{
    // exchange(true) posts only for the first change since the last refresh; later changes fold
    // into that pending event. wxQueueEvent may be called from a thread other than the GUI thread.
    if (!wakePending.exchange(true))
        wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, ID_JobsChanged));
}

void FerryJobQueueDlg::OnJobsChangedEvent(wxThreadEvent&)
{
    RefreshJobList();
}

void FerryJobQueueDlg::RefreshJobList()
{
    // The flag is cleared before the changes are taken, so a change that arrives during
    // TakeChanges posts a new event instead of being lost.
    wakePending = false;
    const FerryJobQueue::Changes changes = queue.TakeChanges();
    // Rows may have moved: what the user had selected is gone with them.
    if (changes.refill)
        ForgetSelection();
    // A null row list makes the list repaint every row.
    jobList->ShowRows(changes.rowCount, changes.refill ? nullptr : &changes.rows);
}

// Select All marks every row at once, without a selection event per row,
// so tens of thousands of rows may be marked: each row is looked at a
// bounded number of times.
std::vector<int> FerryJobQueueDlg::CollectSelection() const
{
    const std::vector<int> marked = jobList->SelectedItems();
    // taken covers rows 0 to the largest marked row; marked is ascending, which binary_search
    // needs.
    std::vector<bool> taken(marked.empty() ? 0 : static_cast<size_t>(marked.back()) + 1);
    std::vector<int> rows;
    rows.reserve(marked.size());
    // Rows clicked one by one come first, in click order, and only while still marked;
    // binary_search runs before taken is indexed, so the index is always in range. Duplicates are
    // taken once.
    for (int row : selectedRows)
        if (std::binary_search(marked.begin(), marked.end(), row) && !taken[static_cast<size_t>(row)]) {
            taken[static_cast<size_t>(row)] = true;
            rows.push_back(row);
        }
    // Rows marked without a selection event follow in ascending order. With selectedRows [7, 2, 9]
    // and marked [2, 3, 4, 7], the result is [7, 2, 3, 4].
    for (int row : marked)
        if (!taken[static_cast<size_t>(row)])
            rows.push_back(row);
    return rows;
}

void FerryJobQueueDlg::ForgetSelection()
{
    // selectedRows is cleared separately, so it matches the empty list however the list reports
    // the clearing.
    jobList->ClearSelection();
    selectedRows.clear();
    UpdateOpenFolderTool();
}

void FerryJobQueueDlg::UpdateOpenFolderTool()
{
    // Open Folder acts on one job, so it is enabled only for zero or one selected row.
    openFolderButton->Enable(jobList->GetSelectedItemCount() <= 1);
}

void FerryJobQueueDlg::OnItemSelected(wxListEvent& event)
{
    // Rows are kept in the order they were clicked, so CollectSelection can put the first-clicked
    // row first.
    selectedRows.push_back(static_cast<int>(event.GetIndex()));
    UpdateOpenFolderTool();
}

void FerryJobQueueDlg::OnItemDeselected(wxListEvent& event)
{
    const auto found = std::find(selectedRows.begin(), selectedRows.end(), static_cast<int>(event.GetIndex()));
    if (found != selectedRows.end())
        selectedRows.erase(found);
    UpdateOpenFolderTool();
}

// The queue stops an upload that is paused or removed at its next chunk, so
// no tool waits for the worker.
void FerryJobQueueDlg::OnPause(wxCommandEvent&)
{
    ToolBusy busy(pauseButton);
    queue.Pause(CollectSelection());
    RefreshJobList();
}

void FerryJobQueueDlg::OnResume(wxCommandEvent&)
{
    ToolBusy busy(resumeButton);
    queue.Resume(CollectSelection());
    queue.WakeWorker();
    RefreshJobList();
}

void FerryJobQueueDlg::OnRemove(wxCommandEvent&)
{
    // An empty selection returns before the tool is disabled.
    const std::vector<int> rows = CollectSelection();
    if (rows.empty())
        return;
    ToolBusy busy(removeButton);
    queue.Remove(rows);
    // Removed rows shift the later rows' numbers, so the old selection no longer names the same
    // jobs.
    ForgetSelection();
    RefreshJobList();
}

void FerryJobQueueDlg::OnClearCompleted(wxCommandEvent&)
{
    {
        // The inner block re-enables Clear Completed before Open Folder is enabled.
        ToolBusy busy(clearButton);
        queue.ClearCompleted();
        ForgetSelection();
        RefreshJobList();
    }
    openFolderButton->Enable();
}

// The device's share is opened in the file manager with the job's own
// login, which the device's other connections take on first.
void FerryJobQueueDlg::OnOpenFolder(wxCommandEvent&)
{
    const std::vector<int> rows = CollectSelection();
    if (rows.empty())
        return;
    // Only the first collected row, the earliest clicked still selected, is opened.
    const std::optional<FerryTask> job = queue.GetJob(static_cast<size_t>(rows.front()));
    const NAS* device = currentDevice ? currentDevice() : nullptr;
    if (!job || !device)
        return;
    const wxString host = device->GetActiveIP();
    if (!IsDeviceAddress(host))
        return;
    // A destination of Public/photos/a.jpg becomes Public\photos, opened as \\host\Public\photos;
    // a destination with no slash gives an empty folder, which opens the host itself.
    wxString folder = job->destination.BeforeLast('/');
    folder.Replace("/", "\\");
    RemountHostDrives(host, wxString(), job->account, job->password);
    MountNetDrive(wxString(), "\\\\" + host, job->account, job->password, false);
    Launcher::Current().OpenFolder(ShareURL("\\\\" + host + "\\" + folder));
}

void FerryJobQueueDlg::OnCloseButton(wxCommandEvent&)
{
    Hide();
}

void FerryJobQueueDlg::OnKeyDown(wxKeyEvent& event)
{
    // Keys from child windows, and keys other than Esc, continue their usual handling.
    if (event.GetEventObject() != this || event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Hide();
}

// The list takes the keys while it has the focus; Esc still hides the
// window from there.
void FerryJobQueueDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Hide();
}

void FerryJobQueueDlg::OnLeftDown(wxMouseEvent& event)
{
    // Capture and the pointer's offset from the window's corner carry the drag, as in the drop
    // window.
    CaptureMouse();
    dragOffset = ClientToScreen(event.GetPosition()) - GetPosition();
}

void FerryJobQueueDlg::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
}

void FerryJobQueueDlg::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag ends with the capture the toolkit took back.
}

void FerryJobQueueDlg::OnMotion(wxMouseEvent& event)
{
    if (event.Dragging() && event.LeftIsDown() && HasCapture())
        Move(ClientToScreen(event.GetPosition()) - dragOffset);
}

wxString FerryJobQueueDlg::Title() const
{
    const NAS* device = currentDevice ? currentDevice() : nullptr;
    // With no current device the model is empty, so the title begins with a space.
    const wxString model = device ? device->GetModID() : wxString();
    return model + " " + _("Ferry") + _(" File Importer Status");
}

void FerryJobQueueDlg::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    // A window widened in CreateControls gets the background scaled to fit it.
    if (background.IsOk() && background.GetSize() == client)
        dc.DrawBitmap(background, 0, 0, true);
    else if (background.IsOk())
        dc.DrawBitmap(wxBitmap(background.ConvertToImage().Scale(client.x, client.y)), 0, 0, true);
    dc.SetFont(ArialFont(12, wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(Title(), TitlePosition);
}

void FerryJobQueueDlg::OnClose(wxCloseEvent& event)
{
    // The selection is cleared on close, and skipping lets the default close handling go on.
    ForgetSelection();
    event.Skip();
}
