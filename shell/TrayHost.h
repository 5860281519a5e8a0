#pragma once

class NAS;
class TrayUploader;
class wxConfigBase;
class wxTopLevelWindow;

// What the notification-area icon needs of the application: the
// configuration, the current device, the two windows it shows and hides, the
// uploader, and the application's commands. The application implements it;
// so do tests.
class TrayHost {
public:
    virtual ~TrayHost() = default;

    virtual wxConfigBase& Config() = 0;

    // Null while no device is current.
    virtual const NAS* CurrentDevice() const = 0;

    // Null until start-up has created them.
    virtual wxTopLevelWindow* MainWindow() const = 0;
    virtual wxTopLevelWindow* DeviceList() const = 0;

    // Null while the program has no uploader windows.
    virtual TrayUploader* Uploader() const = 0;

    // True while a device setup started by the wizard runs.
    virtual bool SetupBusy() const = 0;

    // The main window's uploader command: login, stored uploader keys, then
    // the uploader's windows.
    virtual void RunUploaderCommand() = 0;

    // Ends the event loop; the application's exit follows.
    virtual void ExitApplication() = 0;
};
