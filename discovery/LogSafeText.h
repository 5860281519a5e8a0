#pragma once

#include <wx/string.h>

// Text a device sent, made fit for one log line: control characters, the
// characters that reorder or hide text, and the backslash itself are shown as
// escapes, and a text longer than MaxLogTextLength characters is cut with
// "..." so a device can neither start a line of its own, drive the terminal
// nor flood the log.
constexpr size_t MaxLogTextLength = 200;

wxString LogSafeText(const wxString& text);
