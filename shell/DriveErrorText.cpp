/*
 * Maps network-drive service result codes to translated reasons. A fixed table pairs each code
 * with an English text marked for the translation catalog, and the lookup translates the text of
 * the matching entry at call time.
 */
#include "shell/DriveErrorText.h"

#include "platform/NetworkDrives.h"

#include <wx/translation.h>

namespace {

// One row of the table: a service result code and its untranslated reason.
struct DriveError {
    unsigned code;
    const char* text;
};

// wxTRANSLATE only marks each text for extraction into the catalog; the translation happens in
// DriveErrorText at lookup, so it follows whatever catalog is active then. The search stops at the
// first row whose code matches.
const DriveError DriveErrors[] = {
    {NetworkDrives::AccessDenied, wxTRANSLATE("Access is denied.")},
    {NetworkDrives::NotSupported, wxTRANSLATE("No service on this computer can mount network shares.")},
    {NetworkDrives::BadNetPath, wxTRANSLATE("The network path was not found.")},
    {NetworkDrives::BadDevType, wxTRANSLATE("The network resource type is not correct.")},
    {NetworkDrives::BadNetName, wxTRANSLATE("The network name cannot be found.")},
    {NetworkDrives::AlreadyAssigned, wxTRANSLATE("The drive letter is already in use.")},
    {NetworkDrives::InvalidPassword, wxTRANSLATE("The network password is not correct.")},
    {NetworkDrives::InvalidParameter, wxTRANSLATE("The parameter is incorrect.")},
    {NetworkDrives::MoreData, wxTRANSLATE("The network path of the drive is too long.")},
    {NetworkDrives::BadDevice, wxTRANSLATE("The drive name is not valid.")},
    {NetworkDrives::ConnectionUnavailable, wxTRANSLATE("The drive is remembered but not connected now.")},
    {NetworkDrives::DeviceAlreadyRemembered,
     wxTRANSLATE("The drive letter is remembered for another network share.")},
    {NetworkDrives::NoNetOrBadPath, wxTRANSLATE("No network provider accepted the network path.")},
    {NetworkDrives::BadProvider, wxTRANSLATE("The network provider name is not valid.")},
    {NetworkDrives::CannotOpenProfile, wxTRANSLATE("The network connection profile cannot be opened or saved.")},
    {NetworkDrives::BadProfile, wxTRANSLATE("The network connection profile is damaged.")},
    {NetworkDrives::ExtendedError, wxTRANSLATE("The network provider reported an error.")},
    {NetworkDrives::SessionCredentialConflict,
     wxTRANSLATE("The device is already connected under another user name.")},
    {NetworkDrives::NoNetwork, wxTRANSLATE("The network is not available.")},
    {NetworkDrives::Cancelled, wxTRANSLATE("The connection was cancelled.")},
    {NetworkDrives::LogonFailure, wxTRANSLATE("Unknown user name or bad password.")},
    {NetworkDrives::NotConnected, wxTRANSLATE("The drive is not connected.")},
};

} // namespace

wxString DriveErrorText(unsigned code)
{
    for (const DriveError& error : DriveErrors) {
        if (error.code == code)
            return wxGetTranslation(error.text);
    }
    // A code missing from the table still gives a reason in the program's language instead of an
    // empty text.
    return _("The network-drive service reported an unknown error.");
}
