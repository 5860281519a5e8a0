/*
 * Turns a web address or a folder into an argument vector for an opener program, checking the
 * target first, and starts that program with fork and execvp. BrowserCommand prefers the first
 * $BROWSER entry and falls back to xdg-open or gio; FileManagerCommand uses only those two. Spawn
 * forks the opener. Watch reaps it on a detached thread and sends any failure report to the GUI
 * thread through CallAfter.
 */
#include "platform/DesktopLauncher.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const WebSchemes[] = {"http://", "https://", "file://"};
const char* const FolderSchemes[] = {"smb://", "file://"};

bool HasControlCharacters(const wxString& text)
{
    for (wxUniChar c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

template <size_t N>
bool StartsWithOneOf(const wxString& text, const char* const (&prefixes)[N])
{
    for (const char* prefix : prefixes) {
        if (text.Lower().StartsWith(prefix) && text.length() > strlen(prefix))
            return true;
    }
    return false;
}

// A name with a slash is checked as given. Otherwise each PATH entry is tried, and an empty entry
// means the current folder: "/usr/bin::/bin" tries "/usr/bin", "." and "/bin". Because the loop
// runs while start is at most the size, a trailing colon also tries "." last.
bool IsExecutableOnPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    const char* path = getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The generic openers, best first.
std::vector<std::string> DesktopOpener(const std::string& target)
{
    if (IsExecutableOnPath("xdg-open"))
        return {"xdg-open", target};
    if (IsExecutableOnPath("gio"))
        return {"gio", "open", target};
    return {};
}

// $BROWSER is a colon-separated list of programs; its first entry is taken
// as a program name alone, never as a command line.
std::string UserBrowser()
{
    const char* value = getenv("BROWSER");
    if (!value)
        return {};
    const std::string list = value;
    const std::string first = list.substr(0, list.find(':'));
    // A first entry holding blanks or "%" reads as a command line or a placeholder, so it is not
    // used and the generic openers take over.
    if (first.empty() || first.find_first_of(" \t%") != std::string::npos || !IsExecutableOnPath(first))
        return {};
    return first;
}

} // namespace

bool DesktopLauncher::IsOpenableURL(const wxString& url)
{
    // Spaces are refused outright, and the required scheme prefix keeps a target from starting
    // with "-".
    return !HasControlCharacters(url) && !url.Contains(" ") && StartsWithOneOf(url, WebSchemes);
}

bool DesktopLauncher::IsOpenableFolder(const wxString& location)
{
    if (HasControlCharacters(location))
        return false;
    return location.StartsWith("/") || StartsWithOneOf(location, FolderSchemes);
}

std::vector<std::string> DesktopLauncher::BrowserCommand(const wxString& url)
{
    if (!IsOpenableURL(url))
        return {};
    const std::string target = url.utf8_string();
    const std::string browser = UserBrowser();
    if (!browser.empty())
        return {browser, target};
    return DesktopOpener(target);
}

std::vector<std::string> DesktopLauncher::FileManagerCommand(const wxString& location)
{
    if (!IsOpenableFolder(location))
        return {};
    return DesktopOpener(location.utf8_string());
}

bool DesktopLauncher::OpenURL(const wxString& url)
{
    return Spawn(BrowserCommand(url), Target::Browser, Shown(url));
}

bool DesktopLauncher::OpenFolder(const wxString& location)
{
    return Spawn(FileManagerCommand(location), Target::FileManager, location);
}

bool DesktopLauncher::Spawn(const std::vector<std::string>& argv, Target target, const wxString& shown)
{
    if (argv.empty())
        return false;
    // The pointers refer into the strings of argv, which still exist when the child calls exec;
    // execvp needs the array to end with a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const pid_t opener = fork();
    if (opener < 0)
        return false;
    if (opener == 0) {
        // The child leaves the GUI's session before exec. If exec fails, the child ends with 127
        // through _exit, which skips the parent's exit handlers.
        setsid();
        execvp(args[0], args.data());
        _exit(127);
    }
    Watch(opener, target, shown);
    return true;
}

// An opener that handed the address on may run as long as the browser it
// started, so it is waited for off the GUI thread.
void DesktopLauncher::Watch(pid_t opener, Target target, const wxString& shown)
{
    std::thread([opener, target, shown = shown.utf8_string()] {
        // Any end other than exit status 0 is reported as a failure, including a signal or the
        // child's 127.
        int status = 0;
        while (waitpid(opener, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        const wxString what = wxString::FromUTF8(shown);
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->CallAfter([target, what] { ReportFailure(target, what); });
        else
            ReportFailure(target, what);
    }).detach();
}
