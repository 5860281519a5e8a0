/*
 * Builds a normal, non-underlined Arial font of the given size and weight.
 */
#include "shell/ArialFont.h"

wxFont ArialFont(int points, wxFontWeight weight)
{
    return wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, false, "Arial");
}
