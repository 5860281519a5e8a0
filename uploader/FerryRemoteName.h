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

// The hidden name a job uploads under, in the destination's folder, until
// the server holds every byte: "." + the file's name + "." + 16 random hex
// digits + ".part". Unique to the job, so no other upload ever meets it.
// Control characters, slashes and backslashes of the file's name become
// "_": some servers take a backslash for a folder step too.
wxString NewUploadName(const wxString& name);
// True for a name that NewUploadName could have made, or an older version
// with a backslash kept: one that, taken as steps between backslashes too,
// names only plain steps. A task file may hold anything.
bool IsUploadName(const wxString& name);
// The 16 hex digits that make an upload name unique.
wxString UploadToken(const wxString& uploadName);

// The name of the n-th copy the way file managers name them: n 1 is the
// name itself, "IMG_0001 (2).JPG" for n 2, the number at the end when there
// is no extension.
wxString CopyName(const wxString& name, int n);
// One name in a folder, neither "." nor "..", with no "/" or control
// character.
bool IsPlainName(const wxString& name);

} // namespace FerryRemoteName
