#include "shell/LodestarConfig.h"

#include "platform/AtomicFile.h"
#include "platform/FileReadProblem.h"
#include "platform/StoredPassword.h"
#include "platform/UserPaths.h"

#include <wx/mstream.h>

LodestarConfig::LodestarConfig(const wxString& path)
    : LodestarConfig(path, FileReadProblem(path, UserPaths::SettingsFileLimit))
{
}

// A file that cannot be read is not handed to the toolkit at all, which
// would open it and could wait on a named pipe for good; no file is read.
LodestarConfig::LodestarConfig(const wxString& path, const wxString& readProblem)
    : wxFileConfig(wxEmptyString, wxEmptyString, readProblem.empty() ? path : wxString(), wxEmptyString,
                   readProblem.empty() ? wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE : 0, wxConvAuto()),
      path(path),
      readProblem(readProblem)
{
    // The base class would save non-atomically on destruction; this class
    // saves in its own destructor instead.
    DisableAutoSave();
}

LodestarConfig::~LodestarConfig()
{
    Flush();
}

bool LodestarConfig::Flush(bool)
{
    if (!readProblem.empty())
        return false;
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8))
        return false;
    const size_t length = text.GetLength();
    std::string bytes(length, '\0');
    text.CopyTo(bytes.data(), length);
    return WriteFileAtomically(path.fn_str().data(), bytes, 0600);
}

wxString LodestarConfig::ReadPassword(const wxString& key) const
{
    return StoredPassword::Decode(Read(key, wxString()));
}

bool LodestarConfig::WritePassword(const wxString& key, const wxString& password)
{
    return Write(key, StoredPassword::Encode(password));
}
