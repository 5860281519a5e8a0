/*
 * Loads a PNG with toolkit logging silenced, so a missing or undecodable file yields the null
 * bitmap.
 */
#include "shell/PngResource.h"

#include <wx/filefn.h>
#include <wx/log.h>

wxBitmap LoadPngResource(const wxString& path)
{
    if (!wxFileExists(path))
        return wxNullBitmap;
    wxLogNull quiet;
    wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
    return bitmap.IsOk() ? bitmap : wxNullBitmap;
}
