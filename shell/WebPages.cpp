/*
 * Chooses the page path a web tool opens on the device. There are three kinds: fixed package
 * paths, an old-form path without the revision, and a new-form path whose "/r<revision>," prefix
 * is filled from the reported revision after IsSafeRevision passes. HasNewFormPages picks the form
 * from the DEV_ID's firmware line and the revision's leading number. DeviceWebBase and the cookie
 * helpers then turn a path into a full address.
 */
#include "shell/WebPages.h"

#include "discovery/CheckIPAddress.h"
#include "discovery/URLEncode.h"

namespace {

// Revision thresholds of the new page forms, by firmware line. The first
// line whose code DEV_ID contains decides; the last row catches the rest.
struct FormThreshold {
    const char* code;
    long firstNewRevision;
};
// For example, a DEV_ID with KVB at revision 38300 has new-form pages; at revision 38000 it does
// not.
const FormThreshold FormThresholds[] = {
    {"KVB", 38261},
    {"KVD", 38358},
    {"", 37457},
};

struct ToolPaths {
    WebTool tool;
    const char* newForm;
    const char* oldForm;
};
const ToolPaths AdminToolPaths[] = {
    {WebTool::EMule, "/r%s,/adv,/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server",
     "/corvid/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server"},
    {WebTool::PyLoad, "/r%s,/adv,/admin/index.html?pkg=pyLoad/pyLoad.html&title=Applications:pyLoad",
     "/corvid/admin/index.html?pkg=pyLoad/pyLoad.html&title=Applications:pyLoad"},
    {WebTool::P2PDownload, "/r%s,/adv,/admin/index.html?dest=dservice", "/corvid/admin/index.html?dest=dservice"},
    {WebTool::Smart,
     "/r%s,/adv,/admin/index.html?pkg=SMART/storage_smart.html&title=Applications:Storage:S.M.A.R.T",
     "/corvid/admin/index.html?pkg=SMART/storage_smart.html&title=Applications:Storage:S.M.A.R.T"},
    {WebTool::Dropbox, "/r%s,/adv,/admin/index.html?dest=dropbox", "/corvid/admin/index.html?dest=dropbox"},
    {WebTool::Administration, "/r%s,/adv,/admin/index.html", "/corvid/admin/index.html"},
    {WebTool::Desktop, "/r%s,/playzone,/", "/playzone,/"},
};

const char* const DesktopPage = "/r%s,/desktop,/index.html";
const char* const PlayzonePage = "/r%s,/playzone,/";
const char* const NewLoginPath = "/r%s,/adv,/cgi-bin/weblogin.cgi";
const char* const OldLoginPath = "/corvid/cgi-bin/weblogin.cgi";

// The same two codes as the coded rows of FormThresholds; models of either line keep their admin
// pages even when not classic.
bool HasLineCode(const wxString& devId)
{
    return devId.Contains("KVB") || devId.Contains("KVD");
}

wxString WithRevision(const char* format, const wxString& revision)
{
    // Each format holds one %s, filled with the revision; callers pass a revision that has already
    // passed IsSafeRevision.
    return wxString::Format(format, revision);
}

// Models that are neither classic nor of a coded firmware line have no
// admin pages; their desktop stands in for them.
bool UsesDesktopPages(const wxString& devId, bool classicModel)
{
    return !classicModel && !HasLineCode(devId);
}

WebPage NewFormPage(WebTool tool, const wxString& devId, const wxString& revision, bool classicModel)
{
    // Administration opens the desktop alone; Desktop opens it with the playzone as the second
    // page for non-administrators; other tools fall through to the table.
    if (UsesDesktopPages(devId, classicModel)) {
        if (tool == WebTool::Administration)
            return {WithRevision(DesktopPage, revision), ""};
        if (tool == WebTool::Desktop)
            return {WithRevision(DesktopPage, revision), WithRevision(PlayzonePage, revision)};
    }
    for (const ToolPaths& paths : AdminToolPaths) {
        if (paths.tool == tool)
            return {WithRevision(paths.newForm, revision), ""};
    }
    return {};
}

WebPage OldFormPage(WebTool tool)
{
    for (const ToolPaths& paths : AdminToolPaths) {
        if (paths.tool == tool)
            return {paths.oldForm, ""};
    }
    return {};
}

} // namespace

long RevisionNumber(const wxString& revision)
{
    long number = 0;
    // "38261b" gives 38261 and "b38261" gives 0, since the scan ends at the first non-digit.
    for (wxUniChar c : revision) {
        if (c < '0' || c > '9')
            break;
        // Stops before the number could pass the range of a 32-bit long: the largest value kept is
        // 1000000009.
        if (number > 100000000)
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool HasNewFormPages(const wxString& devId, const wxString& revision)
{
    // The first row whose code is in DEV_ID decides, so a DEV_ID holding both codes is judged by
    // the KVB threshold.
    for (const FormThreshold& threshold : FormThresholds) {
        if (devId.Contains(threshold.code))
            return RevisionNumber(revision) >= threshold.firstNewRevision;
    }
    return false;
}

bool IsSafeRevision(const wxString& revision)
{
    for (wxUniChar c : revision) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        if (!safe)
            return false;
    }
    return true;
}

bool IsValidWebPort(const wxString& webPort)
{
    // Five digits at most keeps ToULong within range; the range check then rejects "0" and
    // "99999".
    if (webPort.empty() || webPort.length() > 5)
        return false;
    for (wxUniChar c : webPort) {
        if (c < '0' || c > '9')
            return false;
    }
    unsigned long port = 0;
    return webPort.ToULong(&port) && port >= 1 && port <= 65535;
}

std::optional<WebPage> WebToolPage(WebTool tool, const wxString& devId, const wxString& revision,
                                   bool classicModel)
{
    if (tool == WebTool::WordPress)
        return WebPage{"/pkg/WordPress/", ""};
    if (tool == WebTool::Gallery)
        return WebPage{"/pkg/gallery/", ""};
    // Old-form paths carry no revision, so an unsafe revision still gives an old-form page.
    if (!HasNewFormPages(devId, revision))
        return OldFormPage(tool);
    // A new-form path would embed the revision, so an unsafe one gives no page at all.
    if (!IsSafeRevision(revision))
        return std::nullopt;
    return NewFormPage(tool, devId, revision, classicModel);
}

std::optional<wxString> WebLoginPath(const wxString& devId, const wxString& revision)
{
    if (!HasNewFormPages(devId, revision))
        return wxString(OldLoginPath);
    if (!IsSafeRevision(revision))
        return std::nullopt;
    return WithRevision(NewLoginPath, revision);
}

std::optional<wxString> DeviceWebBase(const wxString& address, const wxString& webPort)
{
    // Both the address and the port must pass before anything is built; a nonzero result from
    // CheckIPAddress refuses the address.
    if (CheckIPAddress(address.utf8_string().c_str()) != 0 || !IsValidWebPort(webPort))
        return std::nullopt;
    // Only the exact text "80" drops the port: "080" passes IsValidWebPort and gives ":080".
    const wxString port = webPort == "80" ? wxString() : ":" + webPort;
    return "http://" + address + port + "/";
}

std::optional<wxString> DesktopLoginURL(const wxString& address, const wxString& webPort,
                                        const wxString& revision)
{
    const auto base = DeviceWebBase(address, webPort);
    if (!base || !IsSafeRevision(revision))
        return std::nullopt;
    // The base already ends in "/", so for revision 1.2 the result is base +
    // "r1.2,/desktop,/login.html".
    return wxString::Format("%sr%s,/desktop,/login.html", *base, revision);
}

wxString CookieLoginURL(const wxString& base, const wxString& token, const wxString& location)
{
    // The cookie value and the target are each URL-encoded, so their ";", "=" and "&" cannot break
    // the query.
    return base + "cmd,/zpa3sg7h8/register_main/setCookie?cookie=" + URLEncode("authtok=" + token + ";path=/") +
           "&location=" + URLEncode(location);
}

wxString RedactedCookieLoginURL(const wxString& base, const wxString& location)
{
    // The location is encoded as in CookieLoginURL, so a logged address differs only in the cookie
    // value.
    return base + "cmd,/zpa3sg7h8/register_main/setCookie?cookie=(not logged)&location=" + URLEncode(location);
}
