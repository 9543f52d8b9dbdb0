/*
 * Turns the address a shop page navigates to into at most one shop action. The address must
 * contain a status, share its origin with a shop address and carry one of four known status names;
 * only then is the global status overwritten and the action dispatched. The query helpers here cut
 * the values out of the address text.
 */
#include "service/WebShopStatus.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/Globals.h"
#include "platform/web/Address.h"

WebShopStatus g_WebShopStatus;

namespace {

IWebShopActions* g_Actions = nullptr;

}  // namespace

std::string OriginOf(const std::string& url) { return platform::web::OriginOfAddress(url); }

std::string GetQueryValue(const std::string& text, const std::string& key)
{
    if (text.empty() || key.empty()) return {};
    // The key where a parameter starts: the text's start, or after '?', '&' or '#'.
    size_t at = 0;
    // A hit inside a longer key is skipped and the search resumes one character on. In
    // "Itemtype=5&type=1", "type=" is first found at 4, after 'm', then at 11, after '&', so the
    // value starts at 16 and is "1".
    for (;;) {
        at = text.find(key, at);
        if (at == std::string::npos) return {};
        if (at == 0 || text[at - 1] == '?' || text[at - 1] == '&' || text[at - 1] == '#') break;
        ++at;
    }
    const size_t begin = at + key.size();
    const size_t amp = text.find('&', begin);
    return amp == std::string::npos ? text.substr(begin) : text.substr(begin, amp - begin);
}

int GetQueryNumber(const std::string& text, const std::string& key)
{
    const std::string v = GetQueryValue(text, key);
    // strtol would skip leading blanks; this test makes a value count only when its first
    // character is a digit or a sign. Trailing text is ignored, so "12ab" gives 12.
    if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-' || v[0] == '+')) return 0;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) return 0;
    return static_cast<int>(n);
}

bool IsShopAddress(const std::string& url)
{
    const std::string origin = OriginOf(url);
    // Without this, an address that does not parse would equal a shop address that does not parse
    // either, both having an empty origin.
    if (origin.empty()) return false;
    for (const std::string* shop : {&g_UrlItemShop, &g_UrlMyItems, &g_UrlChargeCash})
        if (!shop->empty() && OriginOf(*shop) == origin) return true;
    return false;
}

void SetWebShopActions(IWebShopActions* actions) { g_Actions = actions; }

void OnWebShopStatus(const char* url)
{
    const std::string text = url ? url : "";
    if (text.find("Status=") == std::string::npos) return;
    if (!IsShopAddress(text)) return;
    const std::string status = GetQueryValue(text, "Status=");
    int kind = 0;
    const char* names[] = {"_buyend_", "_useitem_", "_reload_", "_nowuse_"};
    // The whole value must match, and kind is the index plus one: "_reload_" at index 2 gives 3.
    for (int i = 0; i < 4 && !kind; ++i)
        if (status == names[i]) kind = i + 1;
    if (!kind) return;
    g_WebShopStatus.kind = kind;
    g_WebShopStatus.type = GetQueryNumber(text, "type=");
    g_WebShopStatus.itemCode = GetQueryNumber(text, "Itemcode=");
    g_WebShopStatus.itemNo = GetQueryNumber(text, "Itemno=");
    IWebShopActions* actions = g_Actions ? g_Actions : &ProgramWebShopActions();
    // The switch works on a copy, so the code tested after SendItemNotice is still this call's,
    // even if an action changes the global.
    const WebShopStatus s = g_WebShopStatus;
    switch (kind) {
    case 1:
        if (s.type == 1) actions->SendItemNotice(0, 0);
        break;
    case 2:
        if (s.type == 1) actions->SendItemNotice(0, s.itemNo);
        // The pending prompt is cleared for item 201 whatever the type is; only the notice above
        // depends on type 1.
        if (g_ItemPromptPending && s.itemCode == 201) g_ItemPromptPending = 0;
        break;
    case 3:
        actions->SelectMyItems();
        break;
    case 4:
        actions->UseItem(s.itemCode, s.itemNo, GetQueryValue(text, "mode="), GetQueryNumber(text, "gamecode="));
        break;
    default:
        break;
    }
}
