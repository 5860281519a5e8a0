#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/font.h>

class wxButton;
class wxStaticText;

// The program's own small modal message box: an icon, a title and a message
// of one of three kinds, and an Ok button. Created on the stack for one use
// (or reused with another message or kind); ShowModal always returns 0.
class Lodestar_PopWin : public wxDialog {
public:
    enum : signed char { Message = 0, Warning = 1, Error = 2 };

    Lodestar_PopWin(const wxString& message, signed char kind, wxWindow* parent);

    // Takes effect at the next showing.
    void SetMessage(const wxString& text);
    const wxString& GetMessage() const { return message; }

    // May be changed between two showings; title and icon follow it. A value
    // outside the three kinds shows as a Message.
    signed char kind;

private:
    void OnPaint(wxPaintEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void Finish();
    int KindIndex() const;

    wxString message;
    wxBitmap icon;
    wxStaticText* messageText = nullptr;
    wxButton* okButton = nullptr;
    wxFont messageFont;

    wxDECLARE_EVENT_TABLE();
};

// Indexed by the kind.
extern const char* const PopupTitles[3];
extern const char* const PopupIconFiles[3];
