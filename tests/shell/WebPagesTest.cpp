/*
 * Table tests for the functions that choose a device's web pages. HasNewFormPages decides between
 * the old form and the new form from the device id and firmware revision. WebToolPage,
 * WebLoginPath and DesktopLoginURL build paths for that form. DeviceWebBase and CookieLoginURL
 * build the full address. Revisions or addresses that could change the URL's structure yield no
 * value.
 */
#include "shell/WebPages.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    const char* devId;
    const char* revision;
    bool newForm;
};

// The cutoff depends on the id, matched case-sensitively. With "KVB" in the id a revision above
// 38260 is new; with "KVD" it must be above 38357; otherwise above 37456. An id holding both uses
// the KVB cutoff in either order, since 38300 passes only that one. Only the leading digits count:
// "38261abc" is new, while "" and "abc38261" are old. A 14-digit revision is still new.
TEST(WebPages, FormFollowsTheFirmwareLineThreshold)
{
    const FormCase cases[] = {
        {"KVB-1.2", "38260", false},  {"KVB-1.2", "38261", true},  {"xKVBx", "38261abc", true},
        {"KVD-2", "38357", false},    {"KVD-2", "38358", true},    {"KVB KVD", "38300", true},
        {"KVD KVB", "38300", true},   {"FW-3", "37456", false},    {"FW-3", "37457", true},
        {"kvb", "38000", true},       {"FW-3", "", false},         {"FW-3", "abc38261", false},
        {"FW-3", "99999999999999", true},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(HasNewFormPages(c.devId, c.revision), c.newForm) << c.devId << " " << c.revision;
}

struct PageCase {
    WebTool tool;
    const char* devId;
    const char* revision;
    bool classic;
    const char* page;
    const char* secondPage;
};

// Old-form pages sit under "/corvid/admin". New-form pages start with "/r" plus the revision text
// as given, "abc" included. For Administration, non-classic devices get the desktop index unless
// the id holds "KVD". For non-classic Desktop on the new form, a second page is added, except for
// a "KVB" id. WordPress and Gallery have fixed paths.
TEST(WebPages, ToolPagesByFormAndModel)
{
    const PageCase cases[] = {
        {WebTool::EMule, "KVB", "38260", true,
         "/corvid/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server", ""},
        {WebTool::EMule, "KVB", "38261", true,
         "/r38261,/adv,/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server", ""},
        {WebTool::EMule, "KVB", "38261abc", true,
         "/r38261abc,/adv,/admin/index.html?pkg=eMule/apps_aMule_server.html&title=Applications:eMule:Server", ""},
        {WebTool::PyLoad, "KVD", "38358", true,
         "/r38358,/adv,/admin/index.html?pkg=pyLoad/pyLoad.html&title=Applications:pyLoad", ""},
        {WebTool::P2PDownload, "X", "1", true, "/corvid/admin/index.html?dest=dservice", ""},
        {WebTool::Smart, "X", "40000", true,
         "/r40000,/adv,/admin/index.html?pkg=SMART/storage_smart.html&title=Applications:Storage:S.M.A.R.T", ""},
        {WebTool::Dropbox, "X", "40000", true, "/r40000,/adv,/admin/index.html?dest=dropbox", ""},
        {WebTool::Administration, "X", "40000", true, "/r40000,/adv,/admin/index.html", ""},
        {WebTool::Administration, "X", "40000", false, "/r40000,/desktop,/index.html", ""},
        {WebTool::Administration, "KVD", "40000", false, "/r40000,/adv,/admin/index.html", ""},
        {WebTool::Administration, "X", "100", false, "/corvid/admin/index.html", ""},
        {WebTool::Desktop, "X", "40000", true, "/r40000,/playzone,/", ""},
        {WebTool::Desktop, "X", "40000", false, "/r40000,/desktop,/index.html", "/r40000,/playzone,/"},
        {WebTool::Desktop, "KVB", "40000", false, "/r40000,/playzone,/", ""},
        {WebTool::Desktop, "X", "100", false, "/playzone,/", ""},
        {WebTool::WordPress, "X", "40000", true, "/pkg/WordPress/", ""},
        {WebTool::Gallery, "X", "1", true, "/pkg/gallery/", ""},
    };
    for (const PageCase& c : cases) {
        const auto page = WebToolPage(c.tool, c.devId, c.revision, c.classic);
        // Every row here should give a page; stopping at the first missing one keeps the next
        // lines from dereferencing an empty result.
        ASSERT_TRUE(page) << c.page;
        EXPECT_EQ(page->page, c.page);
        EXPECT_EQ(page->secondPage, c.secondPage) << c.page;
    }
}

TEST(WebPages, ARevisionThatCouldChangeTheAddressGivesNoPage)
{
    // Each revision would be pasted into the path after "/r" and contains a character that could
    // change the URL's structure: a slash, query mark, fragment mark, space, percent escape or
    // comma.
    for (const char* revision : {"40000/../../x", "40000?x=1", "40000#", "40000 x", "40000%2F", "40000,/evil"}) {
        EXPECT_FALSE(WebToolPage(WebTool::EMule, "X", revision, true)) << revision;
        EXPECT_FALSE(WebLoginPath("X", revision)) << revision;
        EXPECT_FALSE(DesktopLoginURL("10.0.0.5", "80", revision)) << revision;
    }
    // These two results show the revision is checked only where it is used.
    EXPECT_TRUE(WebToolPage(WebTool::Gallery, "X", "40000/..", true)) << "fixed pages use no revision";
    EXPECT_EQ(*WebLoginPath("X", "100/.."), "/corvid/cgi-bin/weblogin.cgi") << "old forms use no revision";
}

TEST(WebPages, LoginPathByForm)
{
    EXPECT_EQ(*WebLoginPath("KVB", "38261"), "/r38261,/adv,/cgi-bin/weblogin.cgi");
    EXPECT_EQ(*WebLoginPath("KVB", "38260"), "/corvid/cgi-bin/weblogin.cgi");
}

struct BaseCase {
    const char* address;
    const char* port;
    const char* base;
};

TEST(WebPages, WebBaseChecksTheAddressAndThePort)
{
    // Port 80 is dropped from the base, and any other port is kept exactly as written ("080"
    // stays). Ports must be 1 to 65535 and plain digits, with no sign. An address containing "/"
    // or "@" is refused, and so is an empty address or port.
    const BaseCase cases[] = {
        {"10.0.0.5", "80", "http://10.0.0.5/"},
        {"10.0.0.5", "8080", "http://10.0.0.5:8080/"},
        {"10.0.0.5", "080", "http://10.0.0.5:080/"},
        {"10.0.0.5", "65535", "http://10.0.0.5:65535/"},
        {"10.0.0.5", "0", nullptr},
        {"10.0.0.5", "65536", nullptr},
        {"10.0.0.5", "80/evil", nullptr},
        {"10.0.0.5", "80@x", nullptr},
        {"10.0.0.5", "", nullptr},
        {"10.0.0.5", "+80", nullptr},
        {"evil.example/", "80", nullptr},
        {"10.0.0.5/x", "80", nullptr},
        {"10.0.0.5@evil", "80", nullptr},
        {"", "80", nullptr},
    };
    for (const BaseCase& c : cases) {
        const auto base = DeviceWebBase(c.address, c.port);
        // Compares presence first, then the text only when both sides expect one, so a null
        // expectation is never turned into a string.
        EXPECT_EQ(base.has_value(), c.base != nullptr) << c.address << " " << c.port;
        if (base && c.base) {
            EXPECT_EQ(*base, c.base);
        }
    }
}

TEST(WebPages, DesktopLoginPage)
{
    EXPECT_EQ(*DesktopLoginURL("10.0.0.5", "80", "40000"), "http://10.0.0.5/r40000,/desktop,/login.html");
    EXPECT_EQ(*DesktopLoginURL("10.0.0.5", "8080", "40000"), "http://10.0.0.5:8080/r40000,/desktop,/login.html");
}

TEST(WebPages, CookieAddressEncodesTheCookieAndTheLocation)
{
    // The cookie "authtok=<token>;path=/" and the location are each percent-encoded into their own
    // query parameter. The second call shows "&" in a token becomes %26 and cannot split the
    // query.
    EXPECT_EQ(CookieLoginURL("http://10.0.0.5/", "T0k", "/pkg/gallery/"),
              "http://10.0.0.5/cmd,/zpa3sg7h8/register_main/setCookie?cookie=authtok%3DT0k%3Bpath%3D%2F"
              "&location=%2Fpkg%2Fgallery%2F");
    EXPECT_EQ(CookieLoginURL("http://10.0.0.5/", "a&b", "/x?y=1&z"),
              "http://10.0.0.5/cmd,/zpa3sg7h8/register_main/setCookie?cookie=authtok%3Da%26b%3Bpath%3D%2F"
              "&location=%2Fx%3Fy%3D1%26z");
    // The redacted form must leave the token out of the address.
    EXPECT_EQ(RedactedCookieLoginURL("http://10.0.0.5/", "/pkg/gallery/").Find("T0k"), wxNOT_FOUND);
}

} // namespace
