#pragma once

#include <wx/string.h>

// The checks of the system settings dialog, apart from the dialog so that
// they can be read and tested as a table. Each returns the untranslated
// message of the first check that fails, or an empty text.

struct NetworkSettingsInput {
    bool manualAddress = false;
    bool manualDNS = false;
    wxString address;
    wxString mask;
    wxString gateway;
    wxString dns1;
    wxString dns2;
};

// With a manual address: address, mask and gateway (on the address's
// subnet), then the DNS servers; with an automatic address and manual DNS,
// the DNS servers alone. The first DNS server is required, the second is
// checked whenever it is given.
wxString NetworkSettingsRefusal(const NetworkSettingsInput& input);

// An enabled PPPoE account needs a user name and a password, neither with a
// TAB, a line break or another control character, and the same password
// typed twice.
wxString PPPoERefusal(bool enabled, const wxString& user, const wxString& password, const wxString& verify);

// Why a configuration request for a device with this key could not be
// built: the key is missing or holds no RSA key, or else a password or
// another text cannot go into the request.
wxString UnsentSettingsRefusal(const wxString& deviceKey);
