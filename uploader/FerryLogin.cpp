#include "uploader/FerryLogin.h"

#include "platform/StoredPassword.h"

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
