// What the item shop's pages say back: every navigation of a shop tab goes through OnWebShopStatus,
// which reads the status text a page navigates to ("...?Status=_buyend_&type=1&Itemcode=201&Itemno=0")
// and turns it into the CL_ITEM_NOTICE request or into an action on the main window's item shop.
//
// Only the shop's own pages speak for it: a status text counts when its address has the origin
// (scheme, host and port) of one of the shop's addresses the server gave (the item shop, my items,
// the cash top-up). A key counts only at the start of a query parameter, so "type=" is not found
// inside "Itemtype=". A status name that is none of the four is ignored.
#pragma once

#include <string>

// The four values kept between calls: status kind (1 "_buyend_", 2 "_useitem_", 3 "_reload_",
// 4 "_nowuse_"), item number, item code, type.
struct WebShopStatus {
    int kind = 0;
    int itemNo = 0;
    int itemCode = 0;
    int type = 0;
};
extern WebShopStatus g_WebShopStatus;

// The value of a key ("Status=") in a text: between the key and the next "&" (or the text's end);
// empty when either is empty or the key is not there.
std::string GetQueryValue(const std::string& text, const std::string& key);
// The decimal number at the start of a key's value (0 when there is none or it is out of range).
int GetQueryNumber(const std::string& text, const std::string& key);
// The scheme, host and port of an http(s) address as it parses ("http://127.0.0.1:8081"; the port
// left out when it is the scheme's own); empty for anything else, also for an address with user
// information.
std::string OriginOf(const std::string& url);
// Whether an address has the origin of one of the shop's addresses.
bool IsShopAddress(const std::string& url);

// What the shop does with a status (a seam: the program's acts on the main window, tests record).
class IWebShopActions {
public:
    virtual ~IWebShopActions() = default;
    virtual void SendItemNotice(int zero, int itemNo) = 0;
    virtual void SelectMyItems() = 0;  // kind 3: the item shop's tab 2, when it has a window
    virtual void UseItem(int itemCode, int itemNo, const std::string& mode, int gameCode) = 0;  // kind 4
};
// The installed acts, or (null) the program's: the request sent on the game connection, the acts
// done on the main window's item shop.
void SetWebShopActions(IWebShopActions* actions);
IWebShopActions& ProgramWebShopActions();

// The before-navigate callback of every shop tab.
void OnWebShopStatus(const char* url);
