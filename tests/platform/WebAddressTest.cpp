// Web addresses judged on their parsed form: the forms that make a text look like a page of
// 127.0.0.1 while leading elsewhere, and the forms of a loopback page that must still load; and the
// hosts whose pages count, a setting that loopback-only narrows to 127.0.0.0/8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/Address.h"
#include "platform/web/WebHosts.h"

namespace {

namespace web = platform::web;

// The hosts of the tests' setting, 127.0.0.1 alone.
TEST(WebAddress, OnlyPagesWhoseParsedHostIsTheLoopbackAddressAreAllowed)
{
    const struct {
        std::string url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1/", true},
        {"http://127.0.0.1", true},
        {"https://127.0.0.1:8443/shop/items?game=lumo#top", true},
        {"HTTP://127.0.0.1:80/a", true},
        {"http://127.0.0.1?x=@127.0.0.2", true},
        {"http://127.0.0.1#@127.0.0.2", true},
        {"http://127.0.0.1/@127.0.0.2/", true},
        {"about:blank", true},
        // Code page 949 text in a query is no reason to refuse a page.
        {"http://127.0.0.1/start?user_cn=\xC7\xD1", true},
        // User information: what stands before '@' is a name, the host comes after it.
        {"http://127.0.0.1:1@127.0.0.2:8080/trap", false},
        {"http://127.0.0.1@127.0.0.2/", false},
        {"http://user:pass@127.0.0.1/", false},
        {"http://@127.0.0.1/", false},
        {"http://127.0.0.1%3A1@127.0.0.2/", false},
        // Another host that begins like this one, or is this one written otherwise.
        {"http://127.0.0.1.x/", false},
        {"http://127.0.0.1./", false},
        {"http://127.0.0.10/", false},
        {"http://127.0.0.2/", false},
        {"http://127.0.0.1%2ex/", false},
        {"http://%31%32%37.0.0.1/", false},
        {"http://2130706433/", false},
        {"http://[::1]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        // What other readers of addresses take differently: backslashes, blanks, control characters.
        {"http://127.0.0.1\\@127.0.0.2/", false},
        {"http://127.0.0.1\t.x/", false},
        {"http://127.0.0.1 /", false},
        {" http://127.0.0.1/", false},
        // No address of a page: no scheme, another scheme, no host, a port out of range.
        {"//127.0.0.1/", false},
        {"/shop/items", false},
        {"http:127.0.0.1/", false},
        {"http:/127.0.0.1/", false},
        {"http://", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"javascript:location='http://127.0.0.1/'", false},
        {"data:text/html,x", false},
        {"about:blank#x", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:80:81/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::IsAllowedAddress(c.url), c.allowed) << c.url;
        if (c.url != "about:blank") {
            EXPECT_EQ(web::IsAllowedPage(c.url), c.allowed) << c.url;
        }
    }
}

// The decision alone, for a setting that names an address off this machine (192.0.2.10, of the range
// kept for documentation) and one of it: each host of the setting is allowed, no other, until
// loopback-only leaves only the one in 127.0.0.0/8.
TEST(WebAddress, TheSettingsHostsAreAllowedAndLoopbackOnlyKeepsThoseOfThisMachine)
{
    const std::vector<std::string> hosts =
        web::ParseWebHosts(" 192.0.2.10;127.0.0.2 ,, 127.0.0.3:8080 user@127.0.0.4 [::1] 127.0.0..5 127.0.0.6/ 192.0.2.10");
    EXPECT_EQ(hosts, (std::vector<std::string>{"192.0.2.10", "127.0.0.2"}));
    EXPECT_EQ(web::ShownHosts(hosts, false), hosts);
    EXPECT_EQ(web::ShownHosts(hosts, true), std::vector<std::string>{"127.0.0.2"});
    const struct {
        const char* url;
        bool allowed, allowedUnderLoopbackOnly;
    } cases[] = {
        {"http://192.0.2.10/shop/items", true, false},
        {"HTTPS://192.0.2.10:8443/x", true, false},
        {"http://127.0.0.2/", true, true},
        {"https://127.0.0.2:8443/event?n=1", true, true},
        // Hosts outside the setting, this machine's own address among them.
        {"http://192.0.2.11/", false, false},
        {"http://127.0.0.1/", false, false},
        {"http://192.0.2.100/", false, false},
        // The rest of the rule stays: the parsed form, http or https, no user information.
        {"http://127.0.0.2@192.0.2.10/", false, false},
        {"http://192.0.2.10@127.0.0.2/", false, false},
        {"ftp://192.0.2.10/", false, false},
        {"//127.0.0.2/", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::IsPageOfHosts(c.url, hosts, false), c.allowed) << c.url;
        EXPECT_EQ(web::IsPageOfHosts(c.url, hosts, true), c.allowedUnderLoopbackOnly) << c.url;
    }
}

// The process's setting, under the loopback-only of every test program: what lies outside
// 127.0.0.0/8 never counts, neither for a page nor for the hosts the engine may reach.
TEST(WebAddress, UnderLoopbackOnlyTheProcesssSettingKeepsOnlyThisMachine)
{
    web::SetWebHosts("192.0.2.10 127.0.0.2");
    EXPECT_EQ(web::AllowedWebHosts(), std::vector<std::string>{"127.0.0.2"});
    EXPECT_TRUE(web::IsAllowedAddress("http://127.0.0.2/x"));
    EXPECT_FALSE(web::IsAllowedAddress("http://192.0.2.10/x"));
    EXPECT_FALSE(web::IsAllowedAddress("http://127.0.0.1/x"));
    EXPECT_TRUE(web::IsAllowedAddress("about:blank"));
    web::SetWebHosts("");
    EXPECT_TRUE(web::AllowedWebHosts().empty());
    EXPECT_FALSE(web::IsAllowedPage("http://127.0.0.2/x"));
    web::SetWebHosts("127.0.0.1");
    EXPECT_TRUE(web::IsAllowedPage("http://127.0.0.1/x"));
}

TEST(WebAddress, TheOriginIsTheParsedSchemeHostAndPort)
{
    const struct {
        std::string url, origin;
    } cases[] = {
        {"http://127.0.0.1:8081/shop/items?game=lumo", "http://127.0.0.1:8081"},
        {"HTTPS://127.0.0.1:443/x", "https://127.0.0.1"},
        {"http://127.0.0.1:80", "http://127.0.0.1"},
        {"http://127.0.0.1:8081@127.0.0.2/shop/status?Status=_buyend_", ""},
        {"http://127.0.0.1:8081\\@127.0.0.2/", ""},
        {"about:blank", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(web::OriginOfAddress(c.url), c.origin) << c.url;
}

}  // namespace
