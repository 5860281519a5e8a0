/*
 * Turns a network-drive result code into the message and error flag shown after a mount. A table
 * maps each known code to an untranslated format, the values that fill its placeholders and
 * whether it counts as an error. The extended-error code is answered by asking the current
 * network-drive service for its last error instead of by the table. A code absent from the table
 * falls back to the generic drive error text with the code appended.
 */
#include "shell/MountResultMessage.h"

#include "platform/NetworkDrives.h"
#include "shell/DriveErrorText.h"

#include <wx/translation.h>

namespace {

// Which values fill a message's placeholders, in order.
enum class Fill { Code, Path, PathDrive, PathCode, Drive, DriveCode, UserCode };

// One table row: the code it answers, its format before translation, which values fill the
// placeholders and whether the message is shown as an error.
struct MountText {
    unsigned result;
    const char* format;
    Fill fill;
    bool error;
};

// Every text is translated; the TAB after "Mounting failed: " in two of them
// is part of the message.
const MountText MountTexts[] = {
    {0, wxTRANSLATE("The specified share \"%s\" is mounted to drive %s."), Fill::PathDrive, false},
    {5,
     wxTRANSLATE("Mounting failed: We don't have access right to \"%s\". Please correct the username/password and "
                 "try again."),
     Fill::Path, true},
    // Where the desktop has no GVfs, nothing can mount a share.
    {50,
     wxTRANSLATE("Mounting failed: The share \"%s\" could not be mounted: this computer has no GVfs to mount it "
                 "with. (%d)"),
     Fill::PathCode, true},
    {53,
     wxTRANSLATE("The network path was not found. Make sure your network is available and try again. (%d)"),
     Fill::Code, true},
    {66, wxTRANSLATE("Mounting failed: The network resource type is not correct. (%d)"), Fill::Code, true},
    {67, wxTRANSLATE("Mounting failed: The network name (%s) cannot be located. (%d)"), Fill::PathCode, true},
    {85, wxTRANSLATE("Mounting failed: The drive '%s' is already used. Please select a different drive and try again."),
     Fill::Drive, true},
    {86, wxTRANSLATE("Mounting failed: The specified network password is not correct. (%d)"), Fill::Code, true},
    {87, wxTRANSLATE("Mounting failed: The parameter is incorrect. (%d)"), Fill::Code, true},
    {170,
     wxTRANSLATE("Mounting failed: \tThe router or provider is busy, possibly initializing. Please retry later. (%d)"),
     Fill::Code, true},
    {487, wxTRANSLATE("Mounting failed: Attempt to access invalid address. (%d)"), Fill::Code, true},
    {1200,
     wxTRANSLATE("Mounting failed: The specified drive \"%s\" is invalid. Please try another drive. (%d)"),
     Fill::DriveCode, true},
    {1202, wxTRANSLATE("Mounting failed: Another connection is already mounted to the drive '%s'."), Fill::Drive, true},
    {1203, wxTRANSLATE("No network provider accepted the given network path. (%d)"), Fill::Code, true},
    {1204, wxTRANSLATE("Mounting failed: The specified network provider name is not valid. (%d)"), Fill::Code, true},
    {1205, wxTRANSLATE("Mounting failed: Unable to open the network connection profile. (%d)"), Fill::Code, true},
    {1206, wxTRANSLATE("Mounting failed: The user profile is in an incorrect format. (%d)"), Fill::Code, true},
    {1219,
     wxTRANSLATE("Some other connctions to the device with different user existed now. Please disconnect all of "
                 "them and retry again. (%d)"),
     Fill::Code, true},
    {1222, wxTRANSLATE("The network is unavailable. (%d)"), Fill::Code, true},
    {1223,
     wxTRANSLATE("Mounting failed: The attempt to make the connection was canceled by user or provider. (%d)"),
     Fill::Code, false},
    {1326, wxTRANSLATE("Mounting failed: Unknown user name or bad password. (%d)"), Fill::Code, true},
    {2202, wxTRANSLATE("Mounting failed: \tThe specified user name \"%s\" is invalid. Please try another user. (%d)"),
     Fill::UserCode, true},
};

// Translates the format at call time, then passes arguments in the order the row's Fill names
// them. For code 0 (PathDrive), \\nas\share fills the first %s and Z: the second.
wxString Filled(const MountText& text, const wxString& path, const wxString& drive, const wxString& user)
{
    const wxString format = wxGetTranslation(text.format);
    // Passed as int so that it matches the %d placeholders.
    const int code = static_cast<int>(text.result);
    switch (text.fill) {
    case Fill::Code:
        return wxString::Format(format, code);
    case Fill::Path:
        return wxString::Format(format, path);
    case Fill::PathDrive:
        return wxString::Format(format, path, drive);
    case Fill::PathCode:
        return wxString::Format(format, path, code);
    case Fill::Drive:
        return wxString::Format(format, drive);
    case Fill::DriveCode:
        return wxString::Format(format, drive, code);
    case Fill::UserCode:
        return wxString::Format(format, user, code);
    }
    // Reached only when fill holds a value outside the enum; the format is then shown with its
    // placeholders unfilled.
    return format;
}

// Asks the current network-drive service for its last error. If that query itself fails, a generic
// message stands in for the service's own text.
MountMessage ExtendedErrorMessage()
{
    unsigned code = 0;
    wxString text, provider;
    if (NetworkDrives::Current().GetLastError(code, text, provider) != NetworkDrives::NoError)
        return {_("Mounting failed: Unknown WNet error."), true};
    const wxString format = _("Mounting failed: %s (provider: %s, error code: %ld)");
    // The code is widened to long to match the %ld placeholder.
    return {wxString::Format(format, text, provider, long(code)), true};
}

} // namespace

MountMessage MountResultMessage(unsigned result, const wxString& path, const wxString& drive, const wxString& user)
{
    // The extended code is answered from the service's last error, not from the table.
    if (result == NetworkDrives::ExtendedError)
        return ExtendedErrorMessage();
    // Linear search; every code in the table appears once, so row order does not change the
    // result.
    for (const MountText& text : MountTexts) {
        if (text.result == result)
            return {Filled(text, path, drive, user), text.error};
    }
    // An unknown code is always an error: result 999 shows DriveErrorText(999) followed by "
    // (999)".
    return {wxString::Format("%s (%d)", DriveErrorText(result), static_cast<int>(result)), true};
}
