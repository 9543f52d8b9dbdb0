// The item catalogue: codes and names, an item's status from its term, uses and start, and the
// questions the room creation asks of the user's items.
#include <gtest/gtest.h>

#include <cstring>

#include "core/Globals.h"
#include "service/GameItem.h"

namespace {

// The server's local time 2008-03-14 21:30:00 and that time moved by whole minutes.
SYSTEMTIME At(int minutesLater = 0)
{
    std::tm tm{};
    tm.tm_year = 108;
    tm.tm_mon = 2;
    tm.tm_mday = 14;
    tm.tm_hour = 21;
    // The minute may be out of range here; mktime carries it into the hour, day and month. At(-60)
    // sets -30 and comes out as 20:30.
    tm.tm_min = 30 + minutesLater;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(tm.tm_year + 1900);
    t.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    t.wDay = static_cast<WORD>(tm.tm_mday);
    t.wHour = static_cast<WORD>(tm.tm_hour);
    t.wMinute = static_cast<WORD>(tm.tm_min);
    return t;
}

// A negative startedMinutesAgo puts the start in the future: -60 gives 22:30.
ItemRecord Item(int32_t code, int16_t days, int16_t limit, int16_t used, int startedMinutesAgo = 0)
{
    ItemRecord r{};
    r.itemCode = code;
    r.days = days;
    r.useLimit = limit;
    r.timesUsed = used;
    r.start = At(-startedMinutesAgo);
    return r;
}

TEST(GameItem, CodesNamesAndLabels)
{
    for (int32_t code : {200, 202, 400, 0, -401}) EXPECT_EQ(NormalizeItemCode(code), 0) << code;
    EXPECT_EQ(NormalizeItemCode(401), 401);
    EXPECT_STREQ(GetItemName(201), "점프 입장권 아이템");
    EXPECT_STREQ(GetItemName(777), "알 수 없는 아이템");
    EXPECT_EQ(GetItemKind(501), 3);
    EXPECT_STREQ(GetItemIcon(401), "image\\gameitem\\item_supermaster.bmp");
    EXPECT_STREQ(GetItemDescription(12), "");
    // The term is added to the name only when there is one: 30 days show, 0 days do not.
    EXPECT_EQ(GetItemLabel(Item(401, 30, 0, 1)), "슈퍼 방장 아이템 (30일)");
    EXPECT_EQ(GetItemLabel(Item(401, 0, 0, 1)), "슈퍼 방장 아이템");
}

TEST(GameItem, StatusFromTermUsesAndStart)
{
    const SYSTEMTIME now = At();
    // Seven days are 7 x 1440 = 10,080 minutes, so the first two rows stand on either side of the
    // end. An item never used has not started, however old its start is. Without a term, 5 uses of
    // 5 end the item, while 4 of 5 make it invalid rather than active.
    struct Case {
        const char* what;
        ItemRecord item;
        int32_t status;
        // In minutes for easy reading; the status counts seconds, so the check multiplies by 60.
        // The item starting an hour from now has 1500 minutes left, or 90,000 seconds.
        int64_t remainingMinutes;
    } cases[] = {
        {"7 days, started 10,079 minutes ago", Item(201, 7, 0, 1, 10079), ITEM_ACTIVE, 1},
        {"7 days, started 10,080 minutes ago", Item(201, 7, 0, 1, 10080), ITEM_ENDED, 0},
        {"3 days, never used", Item(201, 3, 0, 0, 99999), ITEM_NOT_STARTED, 0},
        {"no term, uses spent", Item(501, 0, 5, 5), ITEM_ENDED, 0},
        {"no term, a use left", Item(501, 0, 5, 4), ITEM_INVALID, 0},
        {"a negative term", Item(501, -1, 0, 1), ITEM_INVALID, 0},
        {"a negative limit", Item(501, 2, -1, 1), ITEM_INVALID, 0},
        {"started in the future", Item(401, 1, 0, 1, -60), ITEM_ACTIVE, 24 * 60 + 60},
    };
    for (const Case& c : cases) {
        const ItemStatus s = GetItemStatus(c.item, &now);
        EXPECT_EQ(s.status, c.status) << c.what;
        EXPECT_EQ(s.active, c.status == ITEM_ACTIVE ? 1 : 0) << c.what;
        EXPECT_EQ(s.remaining, c.remainingMinutes * 60) << c.what;
        if (s.active) {
            EXPECT_EQ(s.expiry, LocalTimeOf(now) + s.remaining) << c.what;
        }
    }
}

TEST(GameItem, HasActiveItemLooksAtEveryRecordOfTheCode)
{
    const SYSTEMTIME now = At();
    ItemList list{};
    list.count = 2;
    // Never used, so it counts as not started and cannot make code 401 active by itself.
    list.items[0] = Item(401, 3, 0, 0);
    list.items[1] = Item(501, 3, 0, 1, 10);
    int32_t notStarted = 0;
    EXPECT_EQ(HasActiveItem(list, 401, &notStarted, &now), 0);
    EXPECT_EQ(notStarted, 1) << "a record that has not started is reported";
    // The active record comes after the one not started, so the search must not stop at the first
    // match. The flag is cleared to show that this call sets it again, even though it also finds
    // an active item.
    list.items[list.count++] = Item(401, 3, 0, 1, 10);
    notStarted = 0;
    EXPECT_EQ(HasActiveItem(list, 401, &notStarted, &now), 1);
    EXPECT_EQ(notStarted, 1);
    EXPECT_EQ(HasActiveItem(list, 400, &notStarted, &now), 0) << "no item at all";
    // A count past what the list holds is read only as far as the list goes.
    list.count = 1000;
    // The flag pointer may be null when the caller does not need it.
    EXPECT_EQ(HasActiveItem(list, 501, nullptr, &now), 1);
}

TEST(GameItem, TermOfTheUser)
{
    UserInfo user{};
    const SYSTEMTIME now = At();
    user.termCount = 1;
    user.termEnd = At(1);
    EXPECT_EQ(IsTermActive(&user, &now), 1);
    user.termEnd = At(0);
    EXPECT_EQ(IsTermActive(&user, &now), 0) << "less than a whole minute left";
    // An hour is left, so only the zero count can make the term inactive.
    user.termEnd = At(60);
    user.termCount = 0;
    EXPECT_EQ(IsTermActive(&user, &now), 0);
    EXPECT_EQ(IsTermActive(nullptr, &now), 0);
}

}  // namespace
