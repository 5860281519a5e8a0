#pragma once

#include <wx/string.h>

// Starting with the desktop session: an autostart entry
// $XDG_CONFIG_HOME/autostart/Lodestar.desktop (~/.config by default) whose
// Exec line holds the program's path.

// True when the entry exists, names a program and is not hidden.
bool IsRunAtStartup();

// true: writes the entry for the running executable; false: removes it.
void SetRunAtStartup(bool enable);

// The same for a given program path (the executable's own path in the
// program; any path in tests).
bool WriteRunAtStartup(const wxString& program);

// The program path that the entry's Exec line names; empty when there is no
// usable entry. Start-up uses its folder to find the resources when they are
// not beside the executable.
wxString RunAtStartupProgram();

// The entry's full path.
wxString AutoStartEntryPath();
