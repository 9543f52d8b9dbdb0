/*
 * Resets one seat in two layers, where emptying the whole seat ends by clearing its round flags.
 */
#include "game/Player.h"

#include <cstring>

CPlayer::CPlayer()
{
    Reset();
    m_Seat = 0;
    m_Slot = 0;
}

void CPlayer::Reset()
{
    std::memset(&m_Info, 0, sizeof m_Info);
    // Cleared before ResetRound, which would otherwise turn it into m_Ready.
    m_ReadyDeferred = 0;
    m_ChatMuted = 0;
    ResetRound();
}

void CPlayer::SetInfo(const game::UserInfo& info)
{
    Reset();
    std::memcpy(&m_Info, &info, sizeof m_Info);
}

void CPlayer::ResetRound()
{
    m_Ready = 0;
    if (m_ReadyDeferred) {
        m_ReadyDeferred = 0;
        m_Ready = 1;
    }
    m_InGame = 0;
    m_LeaveLocked = 0;
    m_TurnFloat = 0.0f;
}
