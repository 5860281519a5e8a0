/*
 * Shows a small message box whose text control and Ok button are made on its first showing and
 * then reused. The title, icon and message are set again at each showing from kind and message, so
 * one object can show different messages. Escape, Enter, Ok and the close box all end it the same
 * way, with 0 when it is modal. The icon and the line above the button are drawn in OnPaint.
 */
#include "shell/Lodestar_PopWin.h"

#include "shell/ArialFont.h"
#include "shell/LayoutFitter.h"
#include "shell/ParentCentring.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/stattext.h>

namespace {

constexpr int kOkId = 14337;
const wxColour kLineColour(197, 207, 209);

} // namespace

// These titles are only marked for translation here; OnInitDialog translates the chosen one at
// each showing.
const char* const PopupTitles[3] = {
    wxTRANSLATE("Message"),
    wxTRANSLATE("Warning"),
    wxTRANSLATE("Error"),
};

const char* const PopupIconFiles[3] = {
    "resource/popup_i_message.png",
    "resource/popup_i_warning.png",
    "resource/popup_i_error.png",
};

wxBEGIN_EVENT_TABLE(Lodestar_PopWin, wxDialog)
    EVT_PAINT(Lodestar_PopWin::OnPaint)
    EVT_INIT_DIALOG(Lodestar_PopWin::OnInitDialog)
    EVT_CHAR_HOOK(Lodestar_PopWin::OnCharHook)
    EVT_BUTTON(kOkId, Lodestar_PopWin::OnOk)
    EVT_CLOSE(Lodestar_PopWin::OnClose)
wxEND_EVENT_TABLE()

Lodestar_PopWin::Lodestar_PopWin(const wxString& message, signed char kind, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxWANTS_CHARS),
      kind(kind),
      message(message),
      messageFont(ArialFont(10))
{
    SetFont(ArialFont(9));
    ParentCentring::Keep(*this);
}

void Lodestar_PopWin::SetMessage(const wxString& text)
{
    message = text;
}

int Lodestar_PopWin::KindIndex() const
{
    // Example: kind 2 gives 2 (Error), while kind 7 or -1 gives 0 (Message).
    return kind >= Message && kind <= Error ? int(kind) : int(Message);
}

void Lodestar_PopWin::OnInitDialog(wxInitDialogEvent&)
{
    SetSize(300, 170);
    SetTitle(wxGetTranslation(PopupTitles[KindIndex()]));
    // A missing picture leaves the icon out; nothing is reported.
    const wxString iconFile = PopupIconFiles[KindIndex()];
    icon = wxFileExists(iconFile) ? wxBitmap(iconFile, wxBITMAP_TYPE_PNG) : wxBitmap();
    // The text control is made only on the first showing; later showings reuse it and the button.
    if (!messageText) {
        messageText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(90, 25), wxSize(170, 70),
                                       wxST_NO_AUTORESIZE);
        messageText->SetFont(messageFont);
    }
    // The message may have changed since the last showing.
    messageText->SetLabel(message);
    // Wrapped to the text control's width of 170.
    messageText->Wrap(170);
    if (!okButton)
        okButton = new wxButton(this, kOkId, _("Ok"), wxPoint(205, 105));
    LayoutFitter::Fit(this);
    // The button is made after the window is mapped, so nothing has the
    // keyboard until it is given it.
    okButton->SetDefault();
    okButton->SetFocus();
    // Centred after the fit, so the final size is the one that is centred.
    Centre(wxBOTH);
}

void Lodestar_PopWin::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The icon is drawn only when its file loaded; the message is left to the text control.
    if (icon.IsOk())
        dc.DrawBitmap(icon, 27, 25, true);
    if (!okButton)
        return;
    dc.SetPen(wxPen(kLineColour, 1));
    // Above the button, wherever the layout put it.
    const int y = okButton->GetPosition().y - 10;
    dc.DrawLine(10, y, GetClientSize().x - 10, y);
}

void Lodestar_PopWin::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        Finish();
    else
        event.Skip();
}

void Lodestar_PopWin::OnOk(wxCommandEvent&)
{
    Finish();
}

void Lodestar_PopWin::OnClose(wxCloseEvent&)
{
    Finish();
}

void Lodestar_PopWin::Finish()
{
    // Hidden when it is not modal, so the same object can be shown again.
    if (IsModal())
        EndModal(0);
    else
        Hide();
}
