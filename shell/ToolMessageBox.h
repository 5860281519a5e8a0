#pragma once

#include <wx/string.h>

class wxWindow;

// The toolkit's message box for the tools' dialogs, in its generic form: a
// dialog of the toolkit's own that runs the ordinary modal loop, so that
// every way of answering modal dialogs (the toolkit's modal hooks included)
// reaches it. Returns the button the user pressed (wxID_OK ...).
int ShowToolMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);
