/*
 * Carries out the main window's device tools, taking the configuration, the reachable-address
 * rule, the login pop-up and the user-notice callback at construction. Web tools resolve a page
 * from the device's firmware values, check the address, port and login path, ask for credentials,
 * post them through LodestarHTTP and open the browser with the returned token, or at the bare web
 * address without one. The drive and uploader tools ask with credentials preloaded from the
 * matching configuration group, and on acceptance write them back and flush. Every device value is
 * checked before anything is asked or opened, and a refused one is reported through the notice
 * callback.
 */
#include "shell/LodestarMainTools.h"

#include "discovery/CheckIPAddress.h"
#include "discovery/LogSafeText.h"
#include "discovery/NAS.h"
#include "discovery/URLEncode.h"
#include "platform/Launcher.h"
#include "platform/UserPaths.h"
#include "shell/BuildDate.h"
#include "shell/LanguageFlags.h"
#include "shell/LanguageSetup.h"
#include "shell/LodestarConfig.h"
#include "shell/LodestarHTTP.h"
#include "shell/NetDriveServices.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>

#include <memory>

namespace {

// Login pop-up flag words: user, password and Remember me shown; the drive
// tools show the Guest box as well.
constexpr int WebLoginFlags = 0x111;
constexpr int MountLoginFlags = 0x1111;

const char* const DefaultSkyvaultURL = "https://www.skyvault.com/";

// CheckIPAddress returning 0 is taken as acceptance; the address is passed as UTF-8 text.
bool IsDeviceAddress(const wxString& address)
{
    return CheckIPAddress(address.utf8_string().c_str()) == 0;
}

} // namespace

// The configuration is held by reference, so it has to outlive this object; the three callbacks
// are moved in.
LodestarMainTools::LodestarMainTools(LodestarConfig& config, AddressRule reachableAddress, LoginAsker askLogin,
                                     Notice tell)
    : config(config), reachableAddress(std::move(reachableAddress)), askLogin(std::move(askLogin)),
      tell(std::move(tell))
{
}

// The host name goes through LogSafeText before it is logged; the user gets a fixed, translated
// message.
void LodestarMainTools::RefuseDeviceValues(const NAS& device) const
{
    wxLogWarning("The device %s reported an address, web port or revision that cannot form a web address.",
                 LogSafeText(device.GetHostname()));
    tell(_("The NAS has not reported an address, web port and firmware revision that form a web address, "
           "so this tool cannot open it. Please wait until the NAS is shown with its address and try again."));
}

// Any target other than the browser gets the file manager text.
wxString LodestarMainTools::OpenFailureText(Launcher::Target target, const wxString& shown)
{
    if (target == Launcher::Target::Browser)
        return wxString::Format(_("%s could not be opened: no web browser could be started. "
                                  "Please install one or set one as the default."),
                                shown);
    return wxString::Format(_("%s could not be opened: no file manager could be started. "
                              "Please install one or set one as the default."),
                            shown);
}

// The shown text, not the URL, goes into the failure report, so a caller can keep a token out of
// what the user sees.
void LodestarMainTools::OpenURL(const wxString& url, const wxString& shown)
{
    if (!Launcher::Current().OpenURL(url))
        Launcher::ReportFailure(Launcher::Target::Browser, shown);
}

void LodestarMainTools::OpenWebTool(NAS* device, WebTool tool, bool classicModel)
{
    if (!device)
        return;
    // An empty result means the device's id or revision matched no page.
    const auto page = WebToolPage(tool, device->GetDevID(), device->GetRevision(), classicModel);
    if (!page) {
        RefuseDeviceValues(*device);
        return;
    }
    ConnectPage(*device, page->page, page->secondPage);
}

void LodestarMainTools::ConnectPage(NAS& device, const wxString& page, const wxString& secondPage)
{
    // Every value from the device is checked before the user is asked for
    // anything, so a refused one never costs a login.
    const wxString host = reachableAddress(device);
    const auto loginPath = WebLoginPath(device.GetDevID(), device.GetRevision());
    const auto base = DeviceWebBase(device.GetActiveIP(), device.GetWebGUIPort());
    // The port text was already accepted by IsValidWebPort, so the conversion below does not fail
    // and the narrowing cast keeps its value.
    if (!IsDeviceAddress(host) || !IsValidWebPort(device.GetWebGUIPort()) || !loginPath || !base) {
        RefuseDeviceValues(device);
        return;
    }
    unsigned long port = 0;
    device.GetWebGUIPort().ToULong(&port);

    LoginPrompt prompt;
    prompt.shareRequest = 1;
    prompt.ftpRequest = 1;
    prompt.user = config.Read("/Web/Username", wxString());
    prompt.password = config.ReadPassword("/Web/Password");
    prompt.remember = config.ReadBool("/Web/RememberMe", false);
    prompt.flags = WebLoginFlags;
    // A cancelled pop-up ends here: no request is made and nothing is stored.
    if (!askLogin(prompt))
        return;

    // The device's token is replaced even when the login fails, since DoWebAuth then returns an
    // empty string.
    device.SetAuthToken(DoWebAuth(host, static_cast<unsigned short>(port), prompt.user, prompt.password, *loginPath));
    // The credentials are stored whether or not the login succeeded.
    StoreWebLogin(prompt);

    const wxString token = device.GetAuthToken();
    // The second page is used only when one is given and the device reports the user as not an
    // administrator.
    const wxString location = !secondPage.empty() && !device.isAdmin ? secondPage : page;
    // Without a token the browser only gets the bare web address, where the user logs in by hand.
    const wxString url = token.empty() ? *base : CookieLoginURL(*base, token, location);
    wxLogMessage("url=(%s)", LogSafeText(token.empty() ? *base : RedactedCookieLoginURL(*base, location)));
    // The bare address is what a failure report shows, so the token never appears in it.
    OpenURL(url, *base);
}

wxString LodestarMainTools::DoWebAuth(const wxString& host, unsigned short port, const wxString& user,
                                      const wxString& password, const wxString& loginPath, std::chrono::milliseconds timeout)
{
    LodestarHTTP client;
    client.SetHeader("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
    // User and password are URL-encoded so that "&" or "=" in them cannot split the form; the
    // lease values are sent as fixed numbers.
    client.SetPostBuffer("lease_time=20160&reauth_time=20160&username=" + URLEncode(user) +
                         "&password=" + URLEncode(password));
    client.SetTimeout(timeout);
    // Connect only stores the address and makes no network call, so its result is not checked.
    client.Connect(host, port);
    // The stream is deleted when the function returns; only the cookie matters.
    std::unique_ptr<wxInputStream> answer(client.GetInputStream(loginPath));
    if (!answer || client.GetError() != wxPROTO_NOERR)
        return {};

    // The page itself is of no use; the token travels in the cookie.
    const wxString token = client.GetCookie("authtok");
    if (token.empty())
        wxLogMessage("authtok is empty.");
    else
        wxLogMessage("authtok received (%zu characters).", token.length());
    return token;
}

void LodestarMainTools::OpenDesktopLogin(const NAS* device)
{
    if (!device)
        return;
    // An empty result means the address, port or revision cannot form the page address.
    const auto url = DesktopLoginURL(device->GetActiveIP(), device->GetWebGUIPort(), device->GetRevision());
    if (!url) {
        RefuseDeviceValues(*device);
        return;
    }
    OpenURL(*url, *url);
}

// The page in the program's language where there is one, else English.
wxString LodestarMainTools::HelpFile(bool classicModel)
{
    // The help folders are looked up relative to the current working directory.
    const wxString folder = wxGetCwd() + (classicModel ? "/hlp/" : "/hlpNew/");
    const wxString catalog = LanguageSetup::CatalogOf(LanguageFlags::language);
    const wxString translated = folder + "index." + catalog + ".html";
    // With catalog "de" the page is "index.de.html" when that file exists, else "index.html"; an
    // empty catalog always gives "index.html".
    return !catalog.empty() && wxFileExists(translated) ? translated : folder + "index.html";
}

bool LodestarMainTools::OpenHelp(bool classicModel)
{
    const wxString help = wxFileSystem::FileNameToURL(wxFileName(HelpFile(classicModel)));
    OpenURL(help, help);
    // The result depends only on the marker file, not on whether the browser opened.
    return wxFileExists(UserPaths::BuildTimeMarker());
}

wxString LodestarMainTools::BuildTimeText()
{
    // __TIME__ is the time this file was compiled.
    return wxString::Format(_("Build time: %s, %s"), __TIME__, BuildDate::Text());
}

wxString LodestarMainTools::SkyvaultURL() const
{
    // The configured address overrides the built-in default.
    return config.Read("/Web/CloudPortal", DefaultSkyvaultURL);
}

void LodestarMainTools::OpenSkyvault()
{
    OpenURL(SkyvaultURL(), SkyvaultURL());
}

LoginPrompt LodestarMainTools::MountPrompt(unsigned char shareRequest) const
{
    LoginPrompt prompt;
    prompt.shareRequest = shareRequest;
    prompt.user = config.Read("/Mount/Username", wxString());
    prompt.password = config.ReadPassword("/Mount/Password");
    prompt.remember = config.ReadBool("/Mount/RememberMe", false);
    prompt.guest = config.ReadBool("/Mount/Guest", false);
    // Only the drive login offers the Guest box, and only it reads and stores the guest choice.
    prompt.offersGuest = true;
    prompt.flags = MountLoginFlags;
    return prompt;
}

bool LodestarMainTools::LoginForNetworkDrive(const NAS* device)
{
    // The device is only checked for null; its values are not used here.
    if (!device)
        return false;
    LoginPrompt prompt = MountPrompt(1);
    if (!askLogin(prompt))
        return false;
    StoreMountLogin(prompt);
    return true;
}

void LodestarMainTools::OpenSharedFolder(const NAS* device)
{
    if (!device)
        return;
    const wxString ip = device->GetActiveIP();
    // The active address is checked here, not the reachable-address rule used by the other tools.
    if (!IsDeviceAddress(ip)) {
        RefuseDeviceValues(*device);
        return;
    }
    LoginPrompt prompt = MountPrompt(0);
    if (!askLogin(prompt))
        return;
    // Drives already mapped to this host are first reconnected with the new credentials, then the
    // host root is connected with no drive letter; neither result is checked.
    RemountHostDrives(ip, wxString(), prompt.user, prompt.password);
    MountNetDrive(wxString(), "\\\\" + ip, prompt.user, prompt.password, false);
    // The desktop's file manager browses the device's shares by their SMB
    // address and asks for credentials itself; none go into the address.
    const wxString folder = ShareURL("\\\\" + ip);
    if (!Launcher::Current().OpenFolder(folder))
        Launcher::ReportFailure(Launcher::Target::FileManager, folder);
    // The drive credentials are stored after the folder is opened, whether or not mounting or
    // opening succeeded.
    StoreMountLogin(prompt);
}

LoginPrompt LodestarMainTools::FerryPrompt() const
{
    // Falls back in order: the uploader's own name, then the drive name unless the stored drive
    // login is a guest's, else the web group. For example, with no uploader name and a drive login
    // marked as guest, the web credentials are offered.
    wxString group = "/Web";
    if (config.HasEntry("/Ferry/Username"))
        group = "/Ferry";
    else if (config.HasEntry("/Mount/Username") && !config.ReadBool("/Mount/Guest", false))
        group = "/Mount";
    LoginPrompt prompt;
    prompt.shareRequest = 1;
    prompt.ftpRequest = 1;
    prompt.user = config.Read(group + "/Username", wxString());
    prompt.password = config.ReadPassword(group + "/Password");
    prompt.remember = config.ReadBool(group + "/RememberMe", false);
    prompt.flags = WebLoginFlags;
    return prompt;
}

bool LodestarMainTools::LoginForFerry(const NAS* device)
{
    if (!device)
        return false;
    const wxString address = reachableAddress(*device);
    if (!IsDeviceAddress(address)) {
        RefuseDeviceValues(*device);
        return false;
    }
    LoginPrompt prompt = FerryPrompt();
    if (!askLogin(prompt))
        return false;
    // The address stored is the one just checked, passed on so the rule is not asked a second
    // time.
    StoreFerryLogin(prompt, *device, address);
    return true;
}

void LodestarMainTools::StoreFerryLogin(const LoginPrompt& prompt, const NAS& device, const wxString& address)
{
    config.Write("/Ferry/Username", prompt.user);
    config.WritePassword("/Ferry/Password", prompt.password);
    config.Write("/Ferry/RememberMe", prompt.remember);
    config.Write("/Ferry/MAC", device.GetMAC1String());
    config.Write("/Ferry/IP", address);
    config.Write("/Ferry/Port", static_cast<long>(device.ftpPort));
    const std::vector<wxString> shares = device.GetShareList();
    // For shares "a" and "b" the list is "a;b;"; an empty share list leaves any earlier list in
    // place.
    if (!shares.empty()) {
        wxString list;
        for (const wxString& share : shares)
            list += share + ";";
        config.Write("/Ferry/ShareList", list);
    }
    // Flushing writes the keys through at once, so a window opened next reads the new values.
    config.Flush();
}

void LodestarMainTools::StoreWebLogin(const LoginPrompt& prompt)
{
    config.Write("/Web/Username", prompt.user);
    config.WritePassword("/Web/Password", prompt.password);
    config.Write("/Web/RememberMe", prompt.remember);
    config.Flush();
}

void LodestarMainTools::StoreMountLogin(const LoginPrompt& prompt)
{
    config.Write("/Mount/Username", prompt.user);
    config.WritePassword("/Mount/Password", prompt.password);
    config.Write("/Mount/RememberMe", prompt.remember);
    config.Write("/Mount/Guest", prompt.guest);
    config.Flush();
}
