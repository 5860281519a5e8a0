#pragma once

#include "uploader/window/BucketSpeed.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/region.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

class DnDFile;
class FerryJobQueueDlg;
class wxConfigBase;
class wxMenu;
class wxToolTip;

// The uploader's drop window: a small picture-shaped window on the desktop.
// Files and folders dropped on it become upload jobs (a drop holding a
// folder first asks for the share); while uploads run it shows its working
// picture with the last minute's speed. A right click opens the
// notification-area menu, a double click the job queue window; it can be
// dragged anywhere and keeps its place in the configuration.
class FerryBucket : public wxFrame {
public:
    enum {
        ID_Bucket = 4369,
        ID_Timer = 4370,
    };
    static constexpr int TickMs = 1000;

    // Takes an accepted drop: the names in drop order, the share chosen for
    // it and whether it held a folder.
    using DropSink = std::function<void(const wxArrayString& paths, const wxString& share, bool dirChosen)>;
    // The current device's share entries ("name,permission").
    using ShareSource = std::function<std::vector<wxString>()>;
    // A new notification-area menu (the caller owns it), or null.
    using MenuMaker = std::function<wxMenu*()>;

    FerryBucket(wxWindow* parent, int x, int y, long extraStyle, wxConfigBase& config);
    ~FerryBucket() override;

    // Links the job queue window and installs the drop target.
    void SetJobQueueDlg(FerryJobQueueDlg* dlg);
    void SetDropHandling(ShareSource shares, DropSink sink);
    // The menu and the handler of its commands (the notification-area icon).
    void SetMenuSource(MenuMaker maker, wxEvtHandler* handler);

    // A drop: asks for the share when it holds a folder, then queues it.
    // False refuses it (the share chooser was cancelled).
    bool AcceptDrop(const wxArrayString& paths);

    // One second of the speed graph (the timer's handler).
    void Tick();

    DnDFile* DropTarget() const { return dropTarget; }
    const wxString& Share() const { return share; }
    const BucketSpeed& Speed() const { return speed; }
    bool IsBusy() const { return busy; }
    bool IsOnTop() const { return HasFlag(wxSTAY_ON_TOP); }
    // Turns staying on top on or off; true when it is now on.
    bool ToggleOnTop();

private:
    bool IsIdle() const;
    void LoadPictures();
    void ForwardMenuCommand(wxCommandEvent& event);
    void PaintGraph(wxDC& dc);

    void OnPaint(wxPaintEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnAppKeyDown(wxKeyEvent& event);

    wxConfigBase& config;
    wxPoint dragOffset;
    DnDFile* dropTarget = nullptr;
    wxToolTip* toolTip = nullptr;
    FerryJobQueueDlg* jobQueueDlg = nullptr;
    wxString share;
    wxBitmap idleBitmap;
    wxBitmap busyBitmap;
    wxRegion idleShape;
    wxRegion busyShape;
    BucketSpeed speed;
    bool busy = false;
    wxTimer timer;
    ShareSource shareSource;
    DropSink dropSink;
    MenuMaker menuMaker;
    wxEvtHandler* menuHandler = nullptr;

    wxDECLARE_EVENT_TABLE();
};
