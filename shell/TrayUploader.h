#pragma once

// The uploader as the notification-area icon sees it: the drop window and the
// job queue's FTP thread.
struct TrayUploaderState {
    bool dropWindowShown = false;
    bool dropWindowMinimised = false;
    bool dropWindowOnTop = false;
    bool ftpThreadRunning = false;
};

class TrayUploader {
public:
    virtual ~TrayUploader() = default;

    virtual TrayUploaderState State() const = 0;

    // Both with the expand effect; showing also gives the drop window the
    // keyboard focus.
    virtual void HideDropWindow() = 0;
    virtual void ShowDropWindow() = 0;

    // Toggles the drop window's stay-on-top style; true when it now has it.
    virtual bool ToggleDropWindowOnTop() = 0;

    // Deletes the job queue's FTP thread, waiting for it to end, and forgets it.
    virtual void StopFtpThread() = 0;

    // Closes the drop window without forcing it, so that it stores its place.
    virtual void CloseDropWindow() = 0;
};
