#pragma once

#include <wx/string.h>

// Remote paths travel on the FTP control connection, where a CR or LF would
// end the command and start another. Every text that becomes part of a
// remote path passes through here first.
namespace FerryRemoteName {

// Control characters (CR, LF, NUL and the rest) become "_".
wxString WithoutControls(const wxString& text);

// A tag made into one folder name: control characters and the characters a
// share does not allow in names become "_", so that a tag cannot add folder
// levels; a tag that is "." or ".." becomes underscores. Other dots stay
// (".38 Special" is a performer).
wxString SafeFolderName(const wxString& tag);

} // namespace FerryRemoteName
