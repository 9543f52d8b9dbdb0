// The game's functional items: their codes, names and texts, and whether an item the server reported
// (an ItemRecord of SV_ITEM_INFO) can be used at a given time and for how long still.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/Globals.h"
#include "net/PacketRecords.h"

constexpr int32_t ITEM_JUMP = 201;          // enter a server or channel one grade above the allowed one
constexpr int32_t ITEM_SUPER_MASTER = 401;  // strong room-owner rights; the room at the top of the list
constexpr int32_t ITEM_PLUS_POINT = 501;    // more points for a win

enum ItemStatusCode : int32_t {
    ITEM_INVALID = 0,      // invalid, or no term
    ITEM_NOT_STARTED = 1,  // never used: its term starts with the first use
    ITEM_ACTIVE = 2,
    ITEM_ENDED = 3,        // term over, or every use spent
};

struct ItemStatus {
    int32_t status = ITEM_INVALID;
    int32_t active = 0;
    int64_t remaining = 0;  // seconds, only while active
    std::time_t expiry = 0;  // the time given plus the remaining span, only while active
};

// 201, 401 and 501 stay themselves; every other code is 0 (no item).
int32_t NormalizeItemCode(int32_t code);
const char* GetItemName(int32_t code);
const char* GetItemDescription(int32_t code);
const char* GetItemIcon(int32_t code);
int GetItemKind(int32_t code);

// The item's status at `time` (the local clock when null; a service time is the server's local time).
ItemStatus GetItemStatus(const ItemRecord& item, const SYSTEMTIME* time);
ItemStatus GetItemStatusAt(const ItemRecord& item, std::time_t now);
// 1 when a record of the code (normalised) is active; `notStarted` is set to 1 (never cleared) when
// such a record has not been started. 0 at once for a code that is no item.
int HasActiveItem(const ItemList& list, int32_t code, int32_t* notStarted, const SYSTEMTIME* time);
int HasActiveItemAt(const ItemList& list, int32_t code, int32_t* notStarted, std::time_t now);
// The name, and " (%d일)" with the term in days when it has one.
std::string GetItemLabel(const ItemRecord& item);
// 1 when the user's term (its count above 0) ends at least one whole minute after `time`.
int IsTermActive(const UserInfo* user, const SYSTEMTIME* time);
int IsTermActiveAt(const UserInfo* user, std::time_t now);
