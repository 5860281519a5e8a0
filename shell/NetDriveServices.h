#pragma once

#include <wx/string.h>

#include <cstdint>

// How this program last connected each drive letter in this run: 1 =
// persistent, 2 = until logoff, 0 = not by this program. Index = letter - 'A'.
// Written only by successful MountNetDrive calls, read by RemountHostDrives.
extern uint8_t DriveConnectFlags[26];

// Connects a drive name ("Z:") or, with an empty name, no letter, to a UNC
// path on a device, after cancelling whatever that letter (or, without one,
// that path) was connected to. Returns the network-drive service's result
// code: 0 on success.
unsigned MountNetDrive(wxString localName, wxString remotePath, wxString userName, wxString password,
                       bool persistent);

// Re-connects every letter that points at \\host\ with the given
// credentials, so that all connections to the device carry one set; the
// device's letterless connections (to the share, when given, and to the
// device itself) are cancelled first. A letter keeps the persistence this
// program gave it in this run; every other letter comes back temporary.
void RemountHostDrives(const wxString& host, const wxString& share, const wxString& userName,
                       const wxString& password);

// The smb:// address by which the desktop's file manager opens a UNC path
// (\\host\share\folder): each part percent-encoded as UTF-8.
wxString ShareURL(const wxString& uncPath);
