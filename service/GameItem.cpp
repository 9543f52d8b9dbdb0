/*
 * Looks up the texts of the functional items and decides whether an item or a user's term is
 * running at a given time. Codes go through NormalizeItemCode first, so an unknown one ends at the
 * fallback entry or at no match. The functions that take a SYSTEMTIME only convert it and pass it
 * to their counterparts ending in At, which hold the rules and never read the clock themselves.
 */
#include "service/GameItem.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/Clock.h"

namespace {

struct ItemText {
    int32_t code;
    const char* name;
    int kind;
    const char* description;
    const char* icon;
};

// Needs a row for each code NormalizeItemCode lets through; a code accepted there but absent here
// would get the unknown texts.
const ItemText kItems[] = {
    {ITEM_JUMP, "점프 입장권 아이템", 1,
     "입장 가능한 등급보다 한 단계 더 높은 등급의 서버나 채널에 입장 할 수 있도록 해주는 아이템입니다.",
     "image\\gameitem\\item_jump.bmp"},
    {ITEM_SUPER_MASTER, "슈퍼 방장 아이템", 2,
     "막강한 방장 권한을 부여하여 유저를 강제퇴장 시킬 수 있도록 해주고 방 리스트를 제일 위로 올려주는 아이템입니다.",
     "image\\gameitem\\item_supermaster.bmp"},
    {ITEM_PLUS_POINT, "플러스 포인트 아이템", 3,
     "게임에서 승리하였을 경우 보통때 보다 더 많은 점수를 얻을 수 있도록 해주는 아이템입니다.",
     "image\\gameitem\\item_pluspoint.bmp"},
};
const ItemText kUnknown{0, "알 수 없는 아이템", 0, "", ""};

// Returns a reference into constant tables, so the pointers handed out by GetItemName and its
// siblings stay valid and are never null.
const ItemText& TextOf(int32_t code)
{
    const int32_t c = NormalizeItemCode(code);
    for (const ItemText& t : kItems)
        if (t.code == c) return t;
    return kUnknown;
}

std::time_t TimeOrNow(const SYSTEMTIME* time) { return time ? LocalTimeOf(*time) : platform::WallTime(); }

// Whole minutes between two times, truncated towards zero.
int64_t MinutesBetween(std::time_t from, std::time_t to) { return static_cast<int64_t>(to - from) / 60; }

}  // namespace

int32_t NormalizeItemCode(int32_t code)
{
    return code == ITEM_JUMP || code == ITEM_SUPER_MASTER || code == ITEM_PLUS_POINT ? code : 0;
}

const char* GetItemName(int32_t code) { return TextOf(code).name; }
const char* GetItemDescription(int32_t code) { return TextOf(code).description; }
const char* GetItemIcon(int32_t code) { return TextOf(code).icon; }
int GetItemKind(int32_t code) { return TextOf(code).kind; }

ItemStatus GetItemStatusAt(const ItemRecord& item, std::time_t now)
{
    ItemStatus s;
    // A negative term or limit leaves the defaults: ITEM_INVALID, not active, nothing remaining.
    if (item.days < 0 || item.useLimit < 0) return s;
    if (item.useLimit > 0 && item.timesUsed >= item.useLimit) s.status = ITEM_ENDED;
    if (item.days > 0) {
        // Returns before item.start is read, because the term of an unused item has no start to
        // count from.
        if (item.timesUsed <= 0) {
            s.status = ITEM_NOT_STARTED;
            return s;
        }
        const int64_t term = static_cast<int64_t>(item.days) * 24 * 60;
        // Elapsed time counts in whole minutes. A 1-day item (1440 minutes) started 100 minutes
        // and 30 seconds ago has 1340 minutes left, so remaining is 80400 seconds; the expiry is
        // now plus that, 30 seconds past the exact end. At 1440 elapsed minutes the item has
        // ended.
        const int64_t elapsed = MinutesBetween(LocalTimeOf(item.start), now);
        if (term > elapsed) {
            s.remaining = (term - elapsed) * 60;
            s.expiry = now + static_cast<std::time_t>(s.remaining);
            s.active = 1;
            s.status = ITEM_ACTIVE;
        } else {
            s.status = ITEM_ENDED;
        }
    }
    return s;
}

ItemStatus GetItemStatus(const ItemRecord& item, const SYSTEMTIME* time) { return GetItemStatusAt(item, TimeOrNow(time)); }

int HasActiveItemAt(const ItemList& list, int32_t code, int32_t* notStarted, std::time_t now)
{
    const int32_t c = NormalizeItemCode(code);
    // Unknown codes in the list normalise to 0 as well, so without this return they would all
    // match an unknown request.
    if (c == 0) return 0;
    // A count the list cannot hold is read as far as it goes.
    const int n = std::clamp(list.count, 0, ItemList::kCapacity);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        const ItemRecord& item = list.items[i];
        if (NormalizeItemCode(item.itemCode) != c) continue;
        const ItemStatus s = GetItemStatusAt(item, now);
        // The loop does not stop at the first active record, so an unstarted one further down is
        // still reported.
        if (s.status == ITEM_NOT_STARTED && notStarted) *notStarted = 1;
        if (s.active) found = 1;
    }
    return found;
}

int HasActiveItem(const ItemList& list, int32_t code, int32_t* notStarted, const SYSTEMTIME* time)
{
    return HasActiveItemAt(list, code, notStarted, TimeOrNow(time));
}

std::string GetItemLabel(const ItemRecord& item)
{
    std::string label = GetItemName(item.itemCode);
    if (item.days > 0) {
        char days[32];
        std::snprintf(days, sizeof days, " (%d일)", item.days);
        label += days;
    }
    return label;
}

int IsTermActiveAt(const UserInfo* user, std::time_t now)
{
    if (!user || user->termCount <= 0) return 0;
    // Truncation decides the last minute: 59 seconds left give 0 and the term counts as over, 60
    // give 1.
    return MinutesBetween(now, LocalTimeOf(user->termEnd)) > 0 ? 1 : 0;
}

int IsTermActive(const UserInfo* user, const SYSTEMTIME* time) { return IsTermActiveAt(user, TimeOrNow(time)); }
