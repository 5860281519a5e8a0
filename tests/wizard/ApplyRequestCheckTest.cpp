/*
 * Checks ApplyRequestCheck::Problem on a full set of wizard settings changed one way per case. An
 * empty result means the request may be sent. Otherwise the message must name the offending field
 * or say the request is too long. Each case starts from a fresh copy made by Settings.
 */
#include "discovery/NAS.h"
#include "wizard/ApplyRequestCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

NAS Settings()
{
    NAS settings;
    settings.hostName = "MyNAS";
    settings.lan1Dhcp = 1;
    settings.SetDevNode("/dev/md0");
    settings.SetDisk("disk1 disk2");
    settings.SetInterface("Internal");
    settings.SetFSType("XFS");
    settings.SetRAIDType("RAID1");
    settings.SetTZCity("Amsterdam,Berlin,Bern,Rome,Stockholm,Vienna");
    settings.SetTZData("CET");
    settings.SetCurDate("2026-12-12");
    settings.SetCurTime("17:45:00");
    settings.SetAdminPW("secret");
    return settings;
}

TEST(ApplyRequestCheck, RefusesWhatWouldBreakOrOverflowTheRequest)
{
    struct Case
    {
        const char* what;
        std::function<void(NAS&)> change;
        const char* inMessage; // empty: the request may be sent
    };
    // An empty password passes. A tab or line break in the password, zone or a user entry is
    // refused by field name. A 4300-character password, or 600 users, is refused as too long.
    const Case cases[] = {
        {"as the pages leave it", [](NAS&) {}, ""},
        {"no administrator password", [](NAS& s) { s.SetAdminPW(""); }, ""},
        {"TAB in the password", [](NAS& s) { s.SetAdminPW("se\tcret"); }, "Admin password"},
        {"line break in the password", [](NAS& s) { s.SetAdminPW("se\ncret\n"); }, "Admin password"},
        {"line break in the zone", [](NAS& s) { s.SetTZCity("Berlin\r\n"); }, "Timezone"},
        {"TAB in a user entry", [](NAS& s) { s.AddUser("bob\tx"); }, "Users"},
        {"password filling the datagram", [](NAS& s) { s.SetAdminPW(wxString(4300, 'x')); }, "too long"},
        {"users filling the datagram",
         [](NAS& s) {
             for (int i = 0; i < 600; ++i)
                 s.AddUser(wxString::Format("user%04d", i));
         },
         "too long"},
    };
    for (const Case& c : cases) {
        NAS settings = Settings();
        c.change(settings);
        const wxString problem = ApplyRequestCheck::Problem(settings);
        // An empty inMessage means no problem may be reported.
        if (*c.inMessage == '\0')
            EXPECT_TRUE(problem.empty()) << c.what << ": " << problem;
        else
            EXPECT_TRUE(problem.Contains(c.inMessage)) << c.what << ": " << problem;
    }
}

} // namespace
