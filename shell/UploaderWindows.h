#pragma once

// The uploader's two windows as the main window shows and hides them: after
// the uploader login, and on the way back to the device list.
class UploaderWindows {
public:
    virtual ~UploaderWindows() = default;

    // The job queue window and the drop window.
    virtual void ShowWindows() = 0;
    // Both, each when it is shown.
    virtual void HideWindows() = 0;
    // The drop window alone, when it is shown and not minimised: a device
    // without disks or volume takes no uploads.
    virtual void HideDropWindow() = 0;
};
