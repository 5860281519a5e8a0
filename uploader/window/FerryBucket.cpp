/*
 * Runs the drop window as a borderless frame whose outline follows its picture. A one-second timer
 * calls Tick, which asks the job queue window's queue whether it is idle, switches the shape,
 * feeds the speed record and repaints; OnPaint then draws the picture and, while busy, the graph
 * and speed text. Drops reach AcceptDrop through the drop target that SetJobQueueDlg installs, and
 * go on to the DropSink that SetDropHandling stores. The right-click menu and its commands come
 * from SetMenuSource. Mouse capture plus a stored offset lets the window be dragged, and closing
 * it writes its position to the configuration.
 */
#include "uploader/window/FerryBucket.h"

#include "shell/PngResource.h"
#include "uploader/FerryJobQueue.h"
#include "uploader/window/DnDFile.h"
#include "uploader/window/FerryJobQueueDlg.h"
#include "uploader/window/ShareQueryDlg.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/tooltip.h>

#include <memory>

namespace {

// Pixels of exactly this colour are left out of the window's shape and drawn see-through.
const wxColour MaskColour(255, 3, 3);
const wxColour GraphColour(62, 255, 10);
// The graph: newest second at x 64, oldest at x 5, on a base line at y 56.
constexpr int GraphRight = 64;
constexpr int GraphLeft = 6;
constexpr int GraphBase = 56;
const wxPoint SpeedTextPosition(40, 10);

// The notification-area menu's ids that the drop window's copy carries.
constexpr int FirstMenuId = 513;
constexpr int LastMenuId = 521;

wxRegion MaskedShape(const wxBitmap& picture)
{
    // Tolerance 0 cuts out only the exact mask colour; a picture that failed to load gives an
    // empty region.
    return picture.IsOk() ? wxRegion(picture, MaskColour, 0) : wxRegion();
}

// The picture with its mask colour see-through.
wxBitmap MaskedPicture(const wxString& path)
{
    wxBitmap picture = LoadPngResource(path);
    // A picture that already carries a mask keeps it; only one without a mask gets the mask colour
    // as its mask.
    if (picture.IsOk() && !picture.GetMask())
        picture.SetMask(new wxMask(picture, MaskColour));
    return picture;
}

} // namespace

// Painting, mouse, close and timer events come through this table; the Esc key and menu commands
// are bound at run time in the constructor.
wxBEGIN_EVENT_TABLE(FerryBucket, wxFrame)
    EVT_PAINT(FerryBucket::OnPaint)
    EVT_RIGHT_DOWN(FerryBucket::OnRightDown)
    EVT_LEFT_DCLICK(FerryBucket::OnLeftDClick)
    EVT_LEFT_DOWN(FerryBucket::OnLeftDown)
    EVT_LEFT_UP(FerryBucket::OnLeftUp)
    EVT_MOUSE_CAPTURE_LOST(FerryBucket::OnCaptureLost)
    EVT_MOTION(FerryBucket::OnMotion)
    EVT_CLOSE(FerryBucket::OnClose)
    EVT_TIMER(FerryBucket::ID_Timer, FerryBucket::OnTimer)
wxEND_EVENT_TABLE()

FerryBucket::FerryBucket(wxWindow* parent, int x, int y, long extraStyle, wxConfigBase& config)
    : wxFrame(parent, ID_Bucket, wxEmptyString, wxPoint(x, y), wxDefaultSize,
              wxFRAME_SHAPED | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxWANTS_CHARS |
                  extraStyle),
      config(config),
      timer(this, ID_Timer)
{
    // The client size follows the idle picture; if that picture did not load, the frame keeps its
    // default size.
    LoadPictures();
    if (idleBitmap.IsOk())
        SetClientSize(idleBitmap.GetWidth(), idleBitmap.GetHeight());
    SetTitle(_("Ferry"));
    SetShape(idleShape);
    // Each TickMs (1000 ms) the timer calls Tick, so every speed sample covers one second.
    timer.Start(TickMs);

    // GTK wraps tooltips itself; it has no width limit to set.
    toolTip = new wxToolTip(_("Drag files or directories to this panel then to transfer them to the NAS."));
    SetToolTip(toolTip);

    // A key that no window took ends at the application; Esc pressed in
    // this window then hides it.
    wxTheApp->Bind(wxEVT_KEY_DOWN, &FerryBucket::OnAppKeyDown, this);
    // Commands with ids 513 to 521, from the popup menu, are passed on to the menu's own handler.
    Bind(wxEVT_MENU, &FerryBucket::ForwardMenuCommand, this, FirstMenuId, LastMenuId);

    // The stay-on-top choice is read once here; ToggleOnTop changes it only for this run.
    if (config.ReadBool("/Ferry/StayOnTop", false))
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
}

FerryBucket::~FerryBucket()
{
    // Stopping the timer first keeps a late tick from reaching a half-destroyed window.
    timer.Stop();
    // The key handler was bound on the application, which can outlive this window, so it is
    // removed here whenever the application still exists.
    if (wxTheApp)
        wxTheApp->Unbind(wxEVT_KEY_DOWN, &FerryBucket::OnAppKeyDown, this);
}

void FerryBucket::LoadPictures()
{
    idleBitmap = MaskedPicture("resource/icons/Ferry/Ferry.png");
    busyBitmap = MaskedPicture("resource/icons/Ferry/Ferry_working.png");
    idleShape = MaskedShape(idleBitmap);
    busyShape = MaskedShape(busyBitmap);
}

void FerryBucket::SetJobQueueDlg(FerryJobQueueDlg* dlg)
{
    jobQueueDlg = dlg;
    // Drops are only taken once the queue window is linked; the window owns the drop target from
    // here on.
    dropTarget = new DnDFile(this);
    SetDropTarget(dropTarget);
}

void FerryBucket::SetDropHandling(ShareSource shares, DropSink sink)
{
    shareSource = std::move(shares);
    dropSink = std::move(sink);
}

void FerryBucket::SetMenuSource(MenuMaker maker, wxEvtHandler* handler)
{
    menuMaker = std::move(maker);
    menuHandler = handler;
}

bool FerryBucket::AcceptDrop(const wxArrayString& paths)
{
    // Only the first folder in a drop asks for the share. Dropping [a.txt, photos, music] shows
    // one chooser and then passes all three paths with dirChosen true. A drop holding only files
    // shows no chooser, and this method passes share on unchanged.
    bool dirChosen = false;
    for (const wxString& path : paths) {
        if (!wxDirExists(path))
            continue;
        dirChosen = true;
        ShareQueryDlg chooser(this, share);
        // Without a share source the chooser gets an empty list.
        chooser.FillShareList(shareSource ? shareSource() : std::vector<wxString>());
        // Only OK is a choice; Cancel, Esc and the close box refuse the drop.
        if (chooser.ShowModal() != ShareQueryDlg::Chosen)
            return false;
        break;
    }
    // With no sink installed the drop still counts as accepted, but nothing is queued.
    if (dropSink)
        dropSink(paths, share, dirChosen);
    return true;
}

bool FerryBucket::IsIdle() const
{
    // Before a queue window is linked, the window counts as idle.
    return !jobQueueDlg || jobQueueDlg->Queue().IsIdle();
}

void FerryBucket::Tick()
{
    // busy is decided anew each tick and decides both the shape set here and what OnPaint draws.
    busy = !IsIdle();
    if (busy) {
        SetShape(busyShape);
        speed.BusyTick(jobQueueDlg->Queue().TakeTransferredBytes());
    } else {
        SetShape(idleShape);
        speed.IdleTick();
    }
    // Erasing the background lets the switch between the two pictures repaint in full.
    Refresh(true);
}

void FerryBucket::OnTimer(wxTimerEvent&)
{
    Tick();
}

void FerryBucket::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // While idle only the picture is drawn, with no graph or speed text.
    if (!busy) {
        if (idleBitmap.IsOk())
            dc.DrawBitmap(idleBitmap, 0, 0, true);
        return;
    }
    if (busyBitmap.IsOk())
        dc.DrawBitmap(busyBitmap, 0, 0, true);
    PaintGraph(dc);
    dc.SetFont(wxFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
    dc.SetTextForeground(GraphColour);
    dc.DrawText(speed.SpeedText(), SpeedTextPosition);
}

void FerryBucket::PaintGraph(wxDC& dc)
{
    dc.SetPen(wxPen(GraphColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(GraphColour, wxBRUSHSTYLE_SOLID));
    // Each step joins the sample of age GraphRight - x at x to the next older sample at x - 1. x =
    // 64 joins ages 0 and 1 at x 64 and 63; x = 6 joins ages 58 and 59 at x 6 and 5. So 59
    // segments cover all 60 samples.
    for (int x = GraphRight; x >= GraphLeft; --x)
        dc.DrawLine(x, GraphBase - speed.Height(GraphRight - x), x - 1, GraphBase - speed.Height(GraphRight + 1 - x));
}

void FerryBucket::OnRightDown(wxMouseEvent&)
{
    if (!menuMaker)
        return;
    // The maker's caller owns the menu, so it is deleted here once PopupMenu returns.
    const std::unique_ptr<wxMenu> menu(menuMaker());
    if (menu)
        PopupMenu(menu.get());
}

void FerryBucket::ForwardMenuCommand(wxCommandEvent& event)
{
    // Without a handler, menu commands are dropped.
    if (menuHandler)
        menuHandler->ProcessEvent(event);
}

void FerryBucket::OnLeftDClick(wxMouseEvent&)
{
    // Before SetJobQueueDlg, a double click does nothing.
    if (!jobQueueDlg)
        return;
    jobQueueDlg->Show(true);
    jobQueueDlg->Raise();
}

void FerryBucket::OnLeftDown(wxMouseEvent& event)
{
    // Capture keeps motion events arriving while the pointer is outside the small window. The
    // offset is the pointer's screen position minus the window's top-left corner.
    CaptureMouse();
    dragOffset = ClientToScreen(event.GetPosition()) - GetPosition();
}

void FerryBucket::OnLeftUp(wxMouseEvent&)
{
    // The capture may already be gone (see OnCaptureLost), and releasing it then is not allowed.
    if (HasCapture())
        ReleaseMouse();
}

void FerryBucket::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag ends with the capture the toolkit took back.
}

void FerryBucket::OnMotion(wxMouseEvent& event)
{
    // With the window at (100, 100) and a press at client (10, 5), the offset is (10, 5); the
    // pointer at screen (210, 205) then moves the window to (200, 200).
    if (event.Dragging() && event.LeftIsDown() && HasCapture())
        Move(ClientToScreen(event.GetPosition()) - dragOffset);
}

// Closing only stores the place: the window lives as long as the program.
void FerryBucket::OnClose(wxCloseEvent&)
{
    // The event is neither skipped nor followed by Destroy, so the window stays as it is.
    const wxPoint position = GetPosition();
    config.Write("/Ferry/x", static_cast<long>(position.x));
    config.Write("/Ferry/y", static_cast<long>(position.y));
    // Flushing writes the position now instead of whenever the configuration object is destroyed.
    config.Flush();
}

void FerryBucket::OnAppKeyDown(wxKeyEvent& event)
{
    // Keys from other windows, and keys other than Esc, are skipped so that their usual handling
    // goes on.
    if (event.GetEventObject() != this || event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Hide();
}

bool FerryBucket::ToggleOnTop()
{
    // XOR flips the flag: set becomes clear and clear becomes set.
    SetWindowStyleFlag(GetWindowStyleFlag() ^ wxSTAY_ON_TOP);
    return IsOnTop();
}
