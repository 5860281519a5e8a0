/*
 * Moves a login between the "/Ferry" configuration entries and the text of a task file's group.
 * StoredEntries and NamingEntries write the same address entries through one helper, NamingEntries
 * without the password, and FromStoredEntries reads either form back by lower-case keys.
 */
#include "uploader/FerryLogin.h"

#include "platform/StoredPassword.h"
#include "uploader/StoredText.h"

#include <wx/config.h>

FerryLogin FerryLogin::FromConfig(const wxConfigBase& config)
{
    FerryLogin login;
    login.account = config.Read("/Ferry/Username", wxString());
    login.password = StoredPassword::Decode(config.Read("/Ferry/Password", wxString()));
    login.ip = config.Read("/Ferry/IP", wxString());
    login.mac = config.Read("/Ferry/MAC", wxString());
    login.port = static_cast<int>(config.ReadLong("/Ferry/Port", 0));
    return login;
}

namespace {

std::string AddressEntries(const FerryLogin& login)
{
    // Both writers share this helper, so the address entries of a named and a stored login have
    // the same form. Port is written as a bare number, not through StoredEntry.
    return StoredEntry("IP", login.ip) + StoredEntry("MAC", login.mac) + "Port=" + std::to_string(login.port) + "\n";
}

} // namespace

std::string FerryLogin::StoredEntries() const
{
    return StoredEntry("Account", account) + StoredEntry("Password", StoredPassword::Encode(password)) +
           AddressEntries(*this);
}

std::string FerryLogin::NamingEntries() const
{
    return StoredEntry("Account", account) + AddressEntries(*this);
}

FerryLogin FerryLogin::FromStoredEntries(const IniGroups::Entries& entries)
{
    // A missing key reads as empty text. This is how a group written by NamingEntries, which holds
    // no Password entry, is read.
    const auto value = [&entries](const char* key) {
        const auto found = entries.find(key);
        return found == entries.end() ? std::string() : found->second;
    };
    FerryLogin login;
    login.account = StoredText(value("account"));
    login.password = StoredPassword::Decode(StoredText(value("password")));
    login.ip = StoredText(value("ip"));
    login.mac = StoredText(value("mac"));
    login.port = static_cast<int>(StoredNumber(value("port")));
    return login;
}
