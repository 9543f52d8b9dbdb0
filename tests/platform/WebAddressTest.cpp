// Web addresses judged on their parsed form: the forms that make a text look like a page of
// 127.0.0.1 while leading elsewhere, and the forms of a loopback page that must still load.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/Address.h"

namespace {

namespace web = platform::web;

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
            EXPECT_EQ(web::IsLoopbackPage(c.url), c.allowed) << c.url;
        }
    }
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
