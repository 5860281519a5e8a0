#pragma once

#include <wx/string.h>

#include <optional>

// The addresses of the device's web pages. Firmware from a threshold
// revision on addresses its pages under a prefix that carries the revision
// text. Everything the device reports (address, web port, revision) is
// checked before it goes into an address: a value that fails gives no
// address at all, and the tool that asked does nothing.

enum class WebTool { EMule, PyLoad, P2PDownload, Smart, Dropbox, Administration, Desktop, WordPress, Gallery };

struct WebPage {
    wxString page;
    // Shown instead of page to users who are not administrators; may be empty.
    wxString secondPage;
};

// The revision text's leading decimal number; 0 when it has none.
long RevisionNumber(const wxString& revision);

// Whether the firmware line (DEV_ID) at this revision has new-form pages.
bool HasNewFormPages(const wxString& devId, const wxString& revision);

// A revision may stand in a path: letters, digits, ".", "-" and "_" only.
bool IsSafeRevision(const wxString& revision);

// A web port text may stand in an address: a decimal number 1-65535.
bool IsValidWebPort(const wxString& webPort);

// The page a web tool opens on this device, or nothing when the device's
// revision cannot stand in a path.
std::optional<WebPage> WebToolPage(WebTool tool, const wxString& devId, const wxString& revision,
                                   bool classicModel);

// The path of the device's web login CGI.
std::optional<wxString> WebLoginPath(const wxString& devId, const wxString& revision);

// "http://" + address + "/", with ":" + port before the slash unless the
// port text is exactly "80".
std::optional<wxString> DeviceWebBase(const wxString& address, const wxString& webPort);

// The desktop login page that other than classic models open in place of
// the wizard.
std::optional<wxString> DesktopLoginURL(const wxString& address, const wxString& webPort,
                                        const wxString& revision);

// The cookie-setting address that hands the login token to the browser and
// sends it on to location.
wxString CookieLoginURL(const wxString& base, const wxString& token, const wxString& location);

// The same address as it may be logged: the token is not shown.
wxString RedactedCookieLoginURL(const wxString& base, const wxString& location);
