// A seat of the game room as the client shows it: a copy of the player's user record and the room's
// per-seat flags. g_Players holds one per display slot; slot 0 is always the local user, slot 1 the
// opponent, and slots 2 to 9 stay empty.
#pragma once

#include "game/GameRecords.h"

class CPlayer {
public:
    CPlayer();

    // Empties the seat: the record, the deferred ready and the mute go, then the round flags. The seat
    // and slot numbers stay.
    void Reset();
    // Reset, then the whole record.
    void SetInfo(const game::UserInfo& info);
    // The flags of one game: ready (a deferred ready becomes the ready), in game, leave locked.
    void ResetRound();

    bool IsEmpty() const { return game::IdIsEmpty(m_Info.userId); }

    game::UserInfo m_Info;
    int m_Seat = 0;           // the player's server seat
    int m_Slot = 0;           // the record's own display slot, set once by the board view
    int m_ChatMuted = 0;      // 1: room chat of this player is not shown
    int m_Ready = 0;          // pressed READY for the coming game
    int m_ReadyDeferred = 0;  // a ready that came while a result was shown
    int m_InGame = 0;         // seat flag from the room messages
    int m_LeaveLocked = 0;    // seat flag from the room messages; cleared by a result
    float m_TurnFloat = 0.0f; // a value from SV_TURN; stored only
};

constexpr int kPlayerSlots = 10;
extern CPlayer g_Players[kPlayerSlots];
