#pragma once

#include "platform/Launcher.h"
#include "shell/LoginPrompt.h"
#include "shell/WebPages.h"

#include <wx/string.h>

#include <chrono>
#include <functional>

class LodestarConfig;
class NAS;

// The main window's tools that do not need the window itself: the web pages
// behind a web login, the desktop page, help, the cloud portal, the shared
// folders and the logins of the drive tools. The window wires each button to
// one call and hands in what the tools need: the configuration, the
// reachable-address rule of the controller, the login pop-up and a way to
// tell the user why a tool cannot act. The browser and the file manager are
// reached through the current Launcher, whose failures are reported there.
class LodestarMainTools {
public:
    // The address by which the PC reaches the device (IP1, else IP2).
    using AddressRule = std::function<wxString(const NAS& device)>;
    // Shows the user a message (the application: an error box).
    using Notice = std::function<void(const wxString& message)>;

    static constexpr std::chrono::milliseconds WebLoginTimeout = std::chrono::seconds(10);

    LodestarMainTools(LodestarConfig& config, AddressRule reachableAddress, LoginAsker askLogin, Notice tell);

    // A web-page tool: its page for the device's firmware, then ConnectPage.
    void OpenWebTool(NAS* device, WebTool tool, bool classicModel);

    // Asks for the web credentials, logs in to the device's web interface,
    // stores the credentials and opens the browser at the page (or at the
    // second page for a user who is not an administrator, when one is given).
    void ConnectPage(NAS& device, const wxString& page, const wxString& secondPage);

    // Posts the login to the device's web login and returns the token of
    // its "authtok" cookie; empty on any failure.
    static wxString DoWebAuth(const wxString& host, unsigned short port, const wxString& user,
                              const wxString& password, const wxString& loginPath,
                              std::chrono::milliseconds timeout = WebLoginTimeout);

    // The wizard button on models that are not classic: the desktop login
    // page, without a web login.
    void OpenDesktopLogin(const NAS* device);

    // Opens the help pages in the browser. True when the build-time marker
    // asks for the build time to be shown as well.
    bool OpenHelp(bool classicModel);
    static wxString BuildTimeText();

    // The cloud portal, without a login.
    void OpenSkyvault();

    // The device's shared folders in the file manager, after the drive login.
    void OpenSharedFolder(const NAS* device);

    // The network-drive tool's login; true when the drive-mapping dialog
    // should be shown.
    bool LoginForNetworkDrive(const NAS* device);

    // The uploader's login, with the uploader's stored credentials, else the
    // drive credentials (unless they are a guest's), else the web ones; on
    // acceptance the uploader's keys (credentials, device, address, FTP port,
    // shares) are stored. True when the uploader's windows should be shown.
    bool LoginForFerry(const NAS* device);

    static wxString HelpFile(bool classicModel);
    // What the user is told when something could not be opened.
    static wxString OpenFailureText(Launcher::Target target, const wxString& shown);
    wxString SkyvaultURL() const;

private:
    void RefuseDeviceValues(const NAS& device) const;
    static void OpenURL(const wxString& url, const wxString& shown);
    LoginPrompt MountPrompt(unsigned char shareRequest) const;
    LoginPrompt FerryPrompt() const;
    void StoreFerryLogin(const LoginPrompt& prompt, const NAS& device, const wxString& address);
    void StoreMountLogin(const LoginPrompt& prompt);
    void StoreWebLogin(const LoginPrompt& prompt);

    LodestarConfig& config;
    AddressRule reachableAddress;
    LoginAsker askLogin;
    Notice tell;
};
