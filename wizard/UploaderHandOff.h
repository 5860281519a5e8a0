#pragma once

// Where the wizard meets the uploader: the Confirm page moves the drop window
// out of the way while the device is set up, the Final page starts the
// uploader. The application implements it; until one is in use, both do
// nothing. Tests put a recording one in place.
class UploaderHandOff {
public:
    virtual ~UploaderHandOff() = default;

    // Hides the drop window when it is shown and not minimised.
    virtual void HideDropWindow() = 0;
    // The main window's uploader command: its login, then its windows.
    virtual void StartUploader() = 0;

    static void Use(UploaderHandOff* handOff);
    // Null while none is in use.
    static UploaderHandOff* Current();
};
