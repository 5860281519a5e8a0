#pragma once

#include <wx/artprov.h>

// Gives the toolkit's message boxes the program's own information, warning
// and error signs, the pictures the pop-ups and the wizard show, in place of
// the desktop theme's; everything else is left to the theme.
class LodestarArtProvider : public wxArtProvider {
public:
    // The picture under resource/ for an art id; null for the ids the theme keeps.
    static const char* PictureFile(const wxArtID& id);

protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
};
