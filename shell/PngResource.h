#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// A PNG picture from the resource folder, or the null bitmap when the file
// is missing. Missing pictures are installation faults that the layout
// survives, so they are not reported to the user.
wxBitmap LoadPngResource(const wxString& path);
