#pragma once

#include <wx/string.h>

// The picture file of a device model, a file name under "resource/". The
// model text comes from the network and becomes part of a path, so only
// names made of letters, digits, spaces, hyphens and underscores are turned
// into file names; any other text has no picture (empty result).
wxString ModelPictureFile(const wxString& model);
