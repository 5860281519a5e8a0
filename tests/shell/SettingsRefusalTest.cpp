/*
 * Runs each settings validator on a table of inputs and compares the returned text, where an empty
 * string means the input is accepted. The network cases leave the fields after the one under test
 * empty. The expected messages therefore show the check order (address, mask, gateway, primary
 * DNS, secondary DNS), and only the first failing field is reported.
 */
#include "shell/SettingsRefusal.h"

#include "tests/discovery/TestRsaKey.h"

#include <gtest/gtest.h>

namespace {

// One network row: a name printed on failure, the form input, and the exact refusal expected.
struct NetworkCase {
    const char* name;
    NetworkSettingsInput input;
    const char* refusal;
};

// Builds an input with both leading flags set, so every address field is checked. The secondary
// DNS defaults to empty, which the cases show is accepted.
NetworkSettingsInput Manual(const char* address, const char* mask, const char* gateway, const char* dns1,
                            const char* dns2 = "")
{
    return {true, true, address, mask, gateway, dns1, dns2};
}

// Leaves address, mask and gateway empty. The cases show these are then not checked, and the DNS
// fields are checked only when manualDNS is true; with it false, even "garbage" as secondary DNS
// passes.
NetworkSettingsInput AutoAddress(bool manualDNS, const char* dns1, const char* dns2 = "")
{
    return {false, manualDNS, "", "", "", dns1, dns2};
}

TEST(SettingsRefusal, NetworkFieldsInOrder)
{
    const NetworkCase cases[] = {
        {"complete", Manual("192.168.1.10", "255.255.255.0", "192.168.1.1", "8.8.8.8"), ""},
        {"no address", Manual("", "", "", ""), "Please enter IP address."},
        {"bad address", Manual("192.168.1.300", "", "", ""), "Incorrect IP address setting."},
        {"no mask", Manual("192.168.1.10", "", "", ""), "Please enter Subnet Mask."},
        {"bad mask", Manual("192.168.1.10", "255.255.255", "", ""), "Incorrect IP Subnet Mask setting."},
        {"odd mask passes", Manual("192.168.1.10", "255.0.255.0", "192.7.1.1", "8.8.8.8"), ""},
        {"no gateway", Manual("192.168.1.10", "255.255.255.0", "", ""), "Please enter Gateway address."},
        {"bad gateway", Manual("192.168.1.10", "255.255.255.0", "192.168.1.x", ""), "Incorrect Gateway setting."},
        {"gateway elsewhere", Manual("192.168.1.10", "255.255.255.0", "192.168.2.1", ""), "Incorrect Gateway setting."},
        {"no DNS", Manual("192.168.1.10", "255.255.255.0", "192.168.1.1", ""), "Please enter Primary DNS."},
        {"bad DNS", Manual("192.168.1.10", "255.255.255.0", "192.168.1.1", "8.8.8"), "Incorrect Primary DNS setting."},
        {"bad second DNS", Manual("192.168.1.10", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.4.256"),
         "Incorrect Secondary DNS setting."},
        {"good second DNS", Manual("192.168.1.10", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.4.4"), ""},
        {"manual address, DHCP DNS radio", {true, false, "10.0.0.2", "255.0.0.0", "10.0.0.1", "", ""},
         "Please enter Primary DNS."},
        {"automatic, DHCP DNS", AutoAddress(false, "", "garbage"), ""},
        {"automatic, manual DNS", AutoAddress(true, "1.1.1.1"), ""},
        {"automatic, no DNS", AutoAddress(true, ""), "Please enter Primary DNS."},
        {"automatic, bad DNS", AutoAddress(true, " 1.1.1.1"), "Incorrect Primary DNS setting."},
        {"automatic, bad second DNS", AutoAddress(true, "1.1.1.1", "1.1.1"), "Incorrect Secondary DNS setting."},
    };
    for (const NetworkCase& c : cases)
        EXPECT_EQ(NetworkSettingsRefusal(c.input), c.refusal) << c.name;
}

// With the account disabled nothing is checked, not even a mismatched verify. A missing user or
// missing password gives one shared message. Verification is case-sensitive ("pw" against "pW"). A
// TAB or carriage return in the user or password is refused with a message naming that field.
TEST(SettingsRefusal, PPPoEAccount)
{
    struct Case {
        bool enabled;
        const char *user, *password, *verify, *refusal;
    } const cases[] = {
        {false, "", "", "x", ""},
        {true, "user", "", "", "Please input username and password."},
        {true, "", "pw", "pw", "Please input username and password."},
        {true, "user", "pw", "pW", "The password verification failed, please re-enter the password."},
        {true, "user", "pw", "pw", ""},
        {true, "user\tPASS:x", "pw", "pw",
         "The user name must not contain a TAB, a line break or another control character."},
        {true, "user", "p\rw", "p\rw",
         "The password must not contain a TAB, a line break or another control character."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PPPoERefusal(c.enabled, c.user, c.password, c.verify), c.refusal) << c.user << "/" << c.verify;
}

// An empty string, or Base64 text that is not a key, leads to the no-key message. A real key in
// either the PKCS#1 or the SubjectPublicKeyInfo encoding leads to the too-long message. Only the
// start of the text is compared.
TEST(SettingsRefusal, AnUnsentRequestNamesTheKeyOnlyWhenItIsTheCause)
{
    const wxString noKey = "Nothing was sent to the device: it has not given a valid key";
    const wxString tooLong = "Nothing was sent to the device: a password or another entry is too long";
    const struct {
        wxString key;
        // Refers to the two local strings above, which outlive the array.
        const wxString& reason;
    } cases[] = {
        {"", noKey},
        {"bm90IGEga2V5", noKey},
        {TestRsaKey::Shared().Pkcs1Base64(), tooLong},
        {TestRsaKey::Shared().SubjectPublicKeyInfoBase64(), tooLong},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(UnsentSettingsRefusal(c.key).StartsWith(c.reason)) << c.key.Left(20);
}

} // namespace
