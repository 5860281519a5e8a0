/*
 * Checks the settings dialog's network and PPPoE entries in a fixed order and returns the first
 * refusal text, or an empty text when everything passes. Because only the first problem is
 * returned, the user hears of one at a time. The texts are marked for translation here but
 * returned untranslated.
 */
#include "shell/SettingsRefusal.h"

#include "discovery/CheckIPAddress.h"
#include "discovery/PasswordCipher.h"
#include "shell/SingleFieldText.h"

#include <arpa/inet.h>
#include <wx/translation.h>

namespace {

bool IsAddress(const wxString& text)
{
    // CheckIPAddress returns 0 for an accepted address.
    return CheckIPAddress(text.utf8_string().c_str()) == 0;
}

uint32_t AddressValue(const wxString& text)
{
    in_addr value{};
    // Reached only after IsAddress has accepted all three texts.
    inet_pton(AF_INET, text.utf8_string().c_str(), &value);
    return value.s_addr;
}

bool SameSubnet(const wxString& address, const wxString& gateway, const wxString& mask)
{
    const uint32_t m = AddressValue(mask);
    return (AddressValue(address) & m) == (AddressValue(gateway) & m);
}

wxString AddressRefusal(const NetworkSettingsInput& input)
{
    if (input.address.empty())
        return wxTRANSLATE("Please enter IP address.");
    if (!IsAddress(input.address))
        return wxTRANSLATE("Incorrect IP address setting.");
    if (input.mask.empty())
        return wxTRANSLATE("Please enter Subnet Mask.");
    if (!IsAddress(input.mask))
        return wxTRANSLATE("Incorrect IP Subnet Mask setting.");
    if (input.gateway.empty())
        return wxTRANSLATE("Please enter Gateway address.");
    if (!IsAddress(input.gateway) || !SameSubnet(input.address, input.gateway, input.mask))
        return wxTRANSLATE("Incorrect Gateway setting.");
    return {};
}

wxString DNSRefusal(const NetworkSettingsInput& input)
{
    if (input.dns1.empty())
        return wxTRANSLATE("Please enter Primary DNS.");
    if (!IsAddress(input.dns1))
        return wxTRANSLATE("Incorrect Primary DNS setting.");
    // The secondary DNS is optional, so only a filled-in one is checked.
    if (!input.dns2.empty() && !IsAddress(input.dns2))
        return wxTRANSLATE("Incorrect Secondary DNS setting.");
    return {};
}

} // namespace

wxString NetworkSettingsRefusal(const NetworkSettingsInput& input)
{
    // A manual address brings the DNS checks with it whether or not manualDNS is set.
    if (input.manualAddress) {
        const wxString refusal = AddressRefusal(input);
        return refusal.empty() ? DNSRefusal(input) : refusal;
    }
    return input.manualDNS ? DNSRefusal(input) : wxString();
}

wxString PPPoERefusal(bool enabled, const wxString& user, const wxString& password, const wxString& verify)
{
    if (!enabled)
        return {};
    if (user.empty() || password.empty())
        return wxTRANSLATE("Please input username and password.");
    // These checks come after the empty test, so an empty field gets the "please input" text
    // instead.
    if (!IsSingleFieldText(user))
        return wxTRANSLATE("The user name must not contain a TAB, a line break or another control character.");
    if (!IsSingleFieldText(password))
        return wxTRANSLATE("The password must not contain a TAB, a line break or another control character.");
    if (password != verify)
        return wxTRANSLATE("The password verification failed, please re-enter the password.");
    return {};
}

// Explains why SendConfiguration sent nothing. A device key that will not load is blamed first;
// otherwise the entries are.
wxString UnsentSettingsRefusal(const wxString& deviceKey)
{
    PasswordCipher cipher;
    if (!cipher.LoadKey(deviceKey))
        return wxTRANSLATE("Nothing was sent to the device: it has not given a valid key to encrypt the passwords "
                           "with. Please find it again with NAS Seeker and try again.");
    return wxTRANSLATE("Nothing was sent to the device: a password or another entry is too long, or contains a "
                       "character the device cannot take. Please shorten it and try again.");
}
