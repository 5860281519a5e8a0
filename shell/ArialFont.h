#pragma once

#include <wx/font.h>

// The face every dialog of the program uses, at the given size.
wxFont ArialFont(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL);
