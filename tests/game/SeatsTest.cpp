/*
 * Checks who sits where in a room: seats are the room's numbering, slots are the places in
 * g_Players, with the own player in slot 0 whichever seat he has. The fixture fills slot 0, then
 * the tests call the SeatsOn functions as room events would, creating or joining a room, a user
 * coming, getting ready or leaving, and read the result from g_Players and g_Game. These globals
 * carry over from one call to the next, so the order of events within a test matters. The
 * functions that concern one user return his slot, or -1 when the event does not apply.
 */
#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/Player.h"
#include "game/Seats.h"
#include "tests/game/FakeGameHost.h"

namespace {

using gametest::MakeUser;

// The three users differ in id and nickname, so a record that lands in the wrong slot shows at
// once. noFlags serves the joins where only the order of the users matters.
class SeatsTest : public gametest::GameFixture {
protected:
    game::UserInfo me = MakeUser(1, "me", "Me", 10, 5, 2, 1500);
    game::UserInfo bot = MakeUser(2, "bot", "Bot", 3, 4, 0, 900);
    game::UserInfo third = MakeUser(3, "third", "Third");
    game::SeatFlags noFlags[2] = {};

    void SetUp() override
    {
        // The base goes first, so that its preparation cannot undo the own record put in below.
        GameFixture::SetUp();
        g_Players[0].SetInfo(me);  // the login fills the own seat
    }
};

// With own seat 1 the two numbers swap: seat 1 is slot 0 and seat 0 is slot 1. With own seat 0
// they are equal.
TEST_F(SeatsTest, NumberingForEitherOwnSeat)
{
    struct Row {
        int mySeat;
        int seatToSlot[2];
        int slotToSeat[2];
        int firstSeatSlot;
    };
    const Row rows[] = {
        {0, {0, 1}, {0, 1}, 0},
        {1, {1, 0}, {1, 0}, 1},
    };
    for (const Row& r : rows) {
        g_Game.m_MySeat = r.mySeat;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(g_Game.SeatToSlot(i), r.seatToSlot[i]) << "own seat " << r.mySeat;
            EXPECT_EQ(g_Game.SlotToSeat(i), r.slotToSeat[i]) << "own seat " << r.mySeat;
            EXPECT_EQ(g_Game.SlotToSeat(g_Game.SeatToSlot(i)), i);
        }
        EXPECT_EQ(g_Game.SeatToSlot(0), r.firstSeatSlot);
    }
    // Beyond two seats the mapping stays a bijection around the own seat.
    g_Game.m_MySeat = 2;
    // The way back from slot to seat must give the seat started from; two seats sharing a slot
    // would fail this for at least one of them.
    for (int seat = 0; seat < 6; ++seat) EXPECT_EQ(g_Game.SlotToSeat(g_Game.SeatToSlot(seat)), seat);
}

TEST_F(SeatsTest, SlotOfIdLooksAtTheTwoSlotsOnly)
{
    g_Players[1].SetInfo(bot);
    g_Players[2].SetInfo(third);
    EXPECT_EQ(g_Game.SlotOfId("me"), 0);
    EXPECT_EQ(g_Game.SlotOfId("bot"), 1);
    EXPECT_EQ(g_Game.SlotOfId("third"), -1);
    // Ids match only as a whole: "m" is the beginning of "me" and "mee" begins with it, and
    // neither finds slot 0.
    EXPECT_EQ(g_Game.SlotOfId("m"), -1);
    EXPECT_EQ(g_Game.SlotOfId("mee"), -1);
    EXPECT_EQ(g_Game.SlotOfId(nullptr), -1);
    g_Players[1].Reset();
    EXPECT_EQ(g_Game.SlotOfId(""), -1);  // even with an empty slot
    // A full-length id has no terminator; it is compared within its 16 bytes.
    game::UserInfo longId = MakeUser(4, "", "Long");
    // Copies the sixteen letters without the literal's terminator, filling the field to its last
    // byte.
    std::memcpy(longId.userId, "abcdefghijklmnop", 16);
    g_Players[1].SetInfo(longId);
    char probe[17] = "abcdefghijklmnop";
    EXPECT_EQ(g_Game.SlotOfId(probe), 1);
}

// Follows one room from its creation through a guest's coming, his READY and his leaving; each
// step starts from the state the one before it left.
TEST_F(SeatsTest, RoomMasterSitsInSeatZeroAndTheGuestComesToSlotOne)
{
    g_Players[1].SetInfo(third);  // left over from an earlier room
    // Leftovers of a finished game: creating a room must clear these two while keeping the own
    // record in the same slot.
    g_Players[0].m_InGame = 1;
    g_Players[0].m_Ready = 1;
    SeatsOnRoomCreated();
    EXPECT_EQ(g_Game.m_MySeat, 0);
    EXPECT_EQ(g_Game.m_FirstSeatSlot, 0);
    EXPECT_EQ(g_Players[0].m_Seat, 0);
    EXPECT_EQ(g_Players[1].m_Seat, 1);
    EXPECT_TRUE(g_Players[1].IsEmpty());
    EXPECT_EQ(g_Players[0].m_InGame, 0);
    EXPECT_EQ(g_Players[0].m_Ready, 0);
    EXPECT_STREQ(g_Players[0].m_Info.userId, "me");

    EXPECT_EQ(SeatsOnUserJoined(bot, 2), 1);
    EXPECT_EQ(g_Players[1].m_Seat, 1);
    EXPECT_STREQ(g_Players[1].m_Info.nickname, "Bot");
    // Two is the room's maximum here, and slots 0 and 1 are both taken.
    EXPECT_EQ(SeatsOnUserJoined(third, 2), -1);  // the room is full

    EXPECT_EQ(SeatsOnReady("bot"), 1);
    EXPECT_EQ(g_Players[1].m_Ready, 1);
    EXPECT_EQ(SeatsOnReady("nobody"), -1);

    EXPECT_EQ(SeatsOnUserLeft("me"), -1);  // only slot 1 can leave this way
    EXPECT_EQ(SeatsOnUserLeft("bot"), 1);
    EXPECT_TRUE(g_Players[1].IsEmpty());
    EXPECT_EQ(g_Players[1].m_Ready, 0);
    EXPECT_EQ(g_Players[1].m_Seat, 1);  // the seat number stays
    // The first leave emptied the slot, so the id is no longer found and a repeated notice changes
    // nothing.
    EXPECT_EQ(SeatsOnUserLeft("bot"), -1);
}

TEST_F(SeatsTest, GuestInSeatOneShowsTheMasterInSlotOne)
{
    // The index in both arrays is the seat, not the slot. The own id stands at index 1, so the own
    // seat becomes 1 and the record at index 0 goes to slot 1; the flags travel the same way, the
    // -1 of seat 0 ending in slot 1 and the 1 of seat 1 in slot 0.
    const game::UserInfo seats[2] = {bot, me};
    const game::SeatFlags flags[2] = {{1, -1, {}}, {1, 1, {}}};
    ASSERT_TRUE(SeatsOnJoinRoom(seats, flags, "bot"));
    EXPECT_EQ(g_Game.m_MySeat, 1);
    EXPECT_EQ(g_Game.m_FirstSeatSlot, 1);
    EXPECT_EQ(g_Players[0].m_Seat, 1);
    EXPECT_EQ(g_Players[1].m_Seat, 0);
    EXPECT_STREQ(g_Players[1].m_Info.userId, "bot");
    EXPECT_EQ(g_Players[1].m_Info.points, 900);
    EXPECT_EQ(g_Players[0].m_Info.points, 1500);  // the own record is not replaced
    EXPECT_EQ(g_Players[1].m_InGame, 1);
    EXPECT_EQ(g_Players[1].m_LeaveLocked, -1);  // sign-extended
    EXPECT_EQ(g_Players[0].m_InGame, 1);
    EXPECT_EQ(g_Players[0].m_LeaveLocked, 1);
    EXPECT_EQ(g_Game.SlotOfId("bot"), 1);

    // The master leaves and someone new comes: the search starts at the slot of seat 0.
    EXPECT_EQ(SeatsOnUserLeft("bot"), 1);
    EXPECT_EQ(SeatsOnUserJoined(third, 2), 1);
    // The slot kept its seat number when the master left, so the newcomer takes over seat 0.
    EXPECT_EQ(g_Players[1].m_Seat, 0);
}

// The own seat comes from where the own id stands in the reply, not from being a guest: here the
// master has seat 1 and the guest seat 0.
TEST_F(SeatsTest, GuestInSeatZeroOfAMasterInSeatOne)
{
    const game::UserInfo seats[2] = {me, bot};
    ASSERT_TRUE(SeatsOnJoinRoom(seats, noFlags, "bot"));
    EXPECT_EQ(g_Game.m_MySeat, 0);
    EXPECT_EQ(g_Game.m_FirstSeatSlot, 0);
    EXPECT_EQ(g_Players[1].m_Seat, 1);
    EXPECT_STREQ(g_Players[1].m_Info.userId, "bot");
}

// A reply is applied whole or not at all. Seat 0 and the user in slot 1 are the marks of the old
// state. In "master missing" the own id stands at index 1, so a half-applied reply would show as
// own seat 1; in "own seat is the master's" it would show as "bot" in slot 1.
TEST_F(SeatsTest, JoinReplyWithoutBothPlayersIsNotApplied)
{
    g_Game.m_MySeat = 0;
    g_Players[1].SetInfo(third);
    game::UserInfo empty{};
    struct Reply {
        const char* name;
        game::UserInfo seats[2];
        const char* master;
    };
    const Reply replies[] = {
        {"own id missing", {bot, third}, "bot"},
        {"master missing", {third, me}, "bot"},
        {"own seat is the master's", {me, bot}, "me"},
        {"no master id", {bot, me}, ""},
        {"empty seats", {empty, empty}, "bot"},
    };
    for (const Reply& r : replies) {
        EXPECT_FALSE(SeatsOnJoinRoom(r.seats, noFlags, r.master)) << r.name;
        EXPECT_EQ(g_Game.m_MySeat, 0) << r.name;
        EXPECT_STREQ(g_Players[1].m_Info.userId, "third") << r.name;
    }
}

TEST_F(SeatsTest, NewcomerSearchStaysInsideTheSeats)
{
    SeatsOnRoomCreated();
    // A hostile maximum cannot reach past the ten seats; slots 2.. take guests beyond two players.
    EXPECT_EQ(SeatsOnUserJoined(bot, 1000), 1);
    EXPECT_EQ(SeatsOnUserJoined(third, 1000), 2);
    // The same record is seated again and again, since the search looks for an empty slot and does
    // not compare ids. It fills the slots up to kPlayerSlots - 1, after which a newcomer gets -1.
    for (int i = 3; i < kPlayerSlots; ++i) EXPECT_EQ(SeatsOnUserJoined(third, 1000), i);
    EXPECT_EQ(SeatsOnUserJoined(third, 1000), -1);
    EXPECT_EQ(SeatsOnUserJoined(third, -3), -1);
}

// A READY that arrives while the result is shown is kept in m_ReadyDeferred, because the coming
// reset would wipe m_Ready. That reset turns it into m_Ready and drops the deferred mark, so it
// counts for one game only.
TEST_F(SeatsTest, ReadyDuringTheResultCountsForTheNextGame)
{
    g_Players[1].SetInfo(bot);
    g_Game.m_ResultShown = 1;
    EXPECT_EQ(SeatsOnReady("bot"), 1);
    EXPECT_EQ(g_Players[1].m_Ready, 0);
    EXPECT_EQ(g_Players[1].m_ReadyDeferred, 1);
    g_Game.ResetGame();  // the post-game reset
    EXPECT_EQ(g_Players[1].m_Ready, 1);
    EXPECT_EQ(g_Players[1].m_ReadyDeferred, 0);
    g_Game.ResetGame();  // a later reset clears it as usual
    EXPECT_EQ(g_Players[1].m_Ready, 0);
}

// Every field is first given a value other than its cleared one, so that a field left out of the
// clearing shows. m_Seat is the exception that must survive, as it belongs to the place and not to
// the user.
TEST_F(SeatsTest, ResetKeepsTheSeatAndSetInfoReplacesTheWholeRecord)
{
    CPlayer& p = g_Players[1];
    p.SetInfo(bot);
    p.m_Seat = 1;
    p.m_ChatMuted = 1;
    p.m_ReadyDeferred = 1;
    p.m_InGame = 1;
    p.m_LeaveLocked = 1;
    p.m_TurnFloat = 2.5f;
    game::UserInfo full;
    // A pattern without zero bytes fills the record, so a copy that stops at a terminator or skips
    // a field differs in the memcmp over the whole size.
    std::memset(&full, 0x5A, sizeof full);
    full.userId[0] = 'z';
    p.SetInfo(full);
    EXPECT_EQ(std::memcmp(&p.m_Info, &full, sizeof full), 0);
    EXPECT_EQ(p.m_ChatMuted, 0);
    EXPECT_EQ(p.m_ReadyDeferred, 0);
    EXPECT_EQ(p.m_Ready, 0);  // a seat refilled forgets a deferred ready: Reset drops it first
    p.Reset();
    EXPECT_EQ(p.m_Seat, 1);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.m_InGame, 0);
    EXPECT_EQ(p.m_LeaveLocked, 0);
    EXPECT_EQ(p.m_TurnFloat, 0.0f);
}

}  // namespace
