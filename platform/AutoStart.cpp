#include "platform/AutoStart.h"

#include "platform/AtomicFile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <limits.h>
#include <unistd.h>

namespace {

wxString ConfigHome()
{
    wxString home;
    // Relative values are invalid by the desktop rules and are ignored.
    if (wxGetEnv("XDG_CONFIG_HOME", &home) && home.StartsWith("/"))
        return home;
    return wxGetHomeDir() + "/.config";
}

wxString RunningExecutable()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? wxString(path, wxConvFile, static_cast<size_t>(n)) : wxString();
}

// Exec quoting of the desktop-entry format: the path as one quoted argument,
// with the characters that are special inside quotes escaped and "%" doubled
// (field codes), then the general escaping of the file's values.
wxString QuoteExecArgument(const wxString& path)
{
    wxString quoted = "\"";
    for (const wxUniChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    quoted.Replace("\\", "\\\\");
    return quoted;
}

// Undoes the general escaping of a value (\s \n \t \r \\).
wxString UnescapeValue(const wxString& value)
{
    static const struct { wxUniChar code; wxUniChar meaning; } escapes[] = {
        { 's', ' ' }, { 'n', '\n' }, { 't', '\t' }, { 'r', '\r' }, { '\\', '\\' },
    };
    wxString out;
    for (size_t i = 0; i < value.length(); ++i) {
        wxUniChar c = value[i];
        if (c == '\\' && i + 1 < value.length()) {
            for (const auto& e : escapes) {
                if (value[i + 1] == e.code) {
                    c = e.meaning;
                    ++i;
                    break;
                }
            }
        }
        out += c;
    }
    return out;
}

// The first argument of an Exec value, quoted or not.
wxString FirstExecArgument(const wxString& exec)
{
    wxString arg;
    size_t i = 0;
    if (exec.StartsWith("\"")) {
        for (i = 1; i < exec.length() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.length())
                ++i;
            arg += exec[i];
        }
        if (i >= exec.length())
            return wxString();
    } else {
        arg = exec.BeforeFirst(' ');
    }
    arg.Replace("%%", "%");
    return arg;
}

struct Entry {
    wxString exec;
    bool hidden = false;
};

bool ReadEntry(Entry& entry)
{
    const wxString path = AutoStartEntryPath();
    if (!wxFileExists(path))
        return false;
    // An unreadable or undecodable entry is no entry; it is not worth a message.
    wxLogNull quiet;
    wxTextFile file(path);
    if (!file.Open(wxConvUTF8))
        return false;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        const wxString& line = file[i];
        const wxString key = line.BeforeFirst('=').Trim();
        const wxString value = UnescapeValue(line.AfterFirst('=').Trim(false));
        if (key == "Exec")
            entry.exec = value;
        else if (key == "Hidden")
            entry.hidden = value == "true";
    }
    return true;
}

} // namespace

wxString AutoStartEntryPath()
{
    return ConfigHome() + "/autostart/Lodestar.desktop";
}

wxString RunAtStartupProgram()
{
    Entry entry;
    if (!ReadEntry(entry) || entry.hidden)
        return wxString();
    return FirstExecArgument(entry.exec);
}

bool IsRunAtStartup()
{
    return !RunAtStartupProgram().empty();
}

bool WriteRunAtStartup(const wxString& program)
{
    const wxString path = AutoStartEntryPath();
    if (!wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL))
        return false;
    const wxString text = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lodestar\n"
                          "Exec=" + QuoteExecArgument(program) + "\n"
                          "X-GNOME-Autostart-enabled=true\n";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return WriteFileAtomically(path.utf8_string(), std::string(utf8.data(), utf8.length()), 0600);
}

void SetRunAtStartup(bool enable)
{
    if (enable)
        WriteRunAtStartup(RunningExecutable());
    else if (wxFileExists(AutoStartEntryPath()))
        wxRemoveFile(AutoStartEntryPath());
}
