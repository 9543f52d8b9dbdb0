/*
 * Keeps the two player slots in step with the room messages. Slot 0 stays the local user and slot
 * 1 holds the other player, while the server numbers seats by its own order; g_Game converts
 * between the two. Creating or joining a room resets the game first and then sets the seat
 * numbers, which the later messages rely on.
 */
#include "game/Seats.h"

#include "game/Game.h"
#include "game/Player.h"

namespace {

void NumberBothSlots()
{
    g_Players[0].m_Seat = g_Game.SlotToSeat(0);
    g_Players[1].m_Seat = g_Game.SlotToSeat(1);
}

}  // namespace

void SeatsOnRoomCreated()
{
    g_Game.ResetGame();
    g_Players[1].Reset();
    g_Players[0].m_InGame = 0;
    g_Game.m_FirstSeatSlot = 0;
    g_Game.m_MySeat = 0;
    NumberBothSlots();
}

bool SeatsOnJoinRoom(const game::UserInfo (&seats)[2], const game::SeatFlags (&flags)[2], const char* masterId)
{
    const char* ownId = g_Players[0].m_Info.userId;
    int own = -1, master = -1;
    for (int i = 0; i < 2; ++i) {
        if (game::IdIsEmpty(seats[i].userId)) continue;
        if (own < 0 && !game::IdIsEmpty(ownId) && game::IdEquals(seats[i].userId, ownId)) own = i;
        if (master < 0 && !game::IdIsEmpty(masterId) && game::IdEquals(seats[i].userId, masterId)) master = i;
    }
    // Everything is checked before the first change, so a refused reply leaves the game and both
    // players as they were.
    if (own < 0 || master < 0 || own == master) return false;

    g_Game.ResetGame();
    // These two values are set after ResetGame and before the slots are numbered or filled.
    g_Game.m_MySeat = own;
    g_Game.m_FirstSeatSlot = g_Game.SeatToSlot(0);
    g_Players[1].Reset();
    NumberBothSlots();
    for (int seat = 0; seat < 2; ++seat) {
        if (game::IdIsEmpty(seats[seat].userId)) continue;
        CPlayer& player = g_Players[g_Game.SeatToSlot(seat)];
        // The local user keeps his own record in slot 0; only the seat flags come from the reply.
        if (&player != &g_Players[0]) player.SetInfo(seats[seat]);
        player.m_InGame = flags[seat].inGame;
        player.m_LeaveLocked = flags[seat].leaveLocked;
    }
    return true;
}

int SeatsOnUserJoined(const game::UserInfo& user, int maxPlayers)
{
    // The room record's maximum comes from the server: never past the seats there are.
    const int limit = maxPlayers < 0 ? 0 : (maxPlayers > kPlayerSlots ? kPlayerSlots : maxPlayers);
    // A start outside the range is pulled into it. With a limit of 2 and a start of 1, slot 1 is
    // tried first, and the second loop then rejects slot 0.
    const int from = g_Game.m_FirstSeatSlot < 0 ? 0 : (g_Game.m_FirstSeatSlot > limit ? limit : g_Game.m_FirstSeatSlot);
    auto isFree = [](int slot) { return slot != 0 && g_Players[slot].IsEmpty(); };
    int slot = -1;
    for (int s = from; s < limit && slot < 0; ++s)
        if (isFree(s)) slot = s;
    for (int s = 0; s < from && slot < 0; ++s)
        if (isFree(s)) slot = s;
    if (slot < 0) return -1;
    g_Players[slot].SetInfo(user);
    g_Players[slot].m_Seat = g_Game.SlotToSeat(slot);
    return slot;
}

int SeatsOnUserLeft(const char* id)
{
    if (game::IdIsEmpty(id) || g_Players[1].IsEmpty() || !game::IdEquals(g_Players[1].m_Info.userId, id)) return -1;
    g_Players[1].m_ReadyDeferred = 0;
    g_Players[1].Reset();
    return 1;
}

int SeatsOnReady(const char* id)
{
    const int slot = g_Game.SlotOfId(id);
    if (slot < 0) return -1;
    // While a result is shown, readiness is kept apart in m_ReadyDeferred and m_Ready stays as it
    // is.
    if (g_Game.m_ResultShown == 1)
        g_Players[slot].m_ReadyDeferred = 1;
    else
        g_Players[slot].m_Ready = 1;
    return slot;
}
